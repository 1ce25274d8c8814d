#include "tables/text_aligned/acceptance_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvath::tables {
namespace {

CellGrid rows_of(std::size_t rows, std::vector<std::string> row) { return CellGrid(rows, std::move(row)); }

TEST(HeuristicAcceptance, FormList) {
  CellGrid form;
  for (int r = 0; r < 10; ++r) form.push_back({r < 6 ? "Name:" : "note", r < 8 ? "" : "x"});
  EXPECT_TRUE(looks_like_form_list(form));
  CellGrid wide;
  for (const auto& row : form) {
    auto w = row;
    w.resize(7);
    wide.push_back(w);
  }
  EXPECT_FALSE(looks_like_form_list(wide));
  EXPECT_FALSE(looks_like_form_list(rows_of(4, {"ABC", ""})));
  EXPECT_TRUE(looks_like_form_list(rows_of(4, {"ABCD", ""})));
  EXPECT_FALSE(looks_like_form_list({}));
}

TEST(HeuristicAcceptance, ConsistentFill) {
  EXPECT_TRUE(has_consistent_fill({{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {"a", "", "", ""}, {"a", "", "", ""},
                                   {"a", "", "", ""}}));
  EXPECT_TRUE(has_consistent_fill({{"a", "b", "c", "d"}, {"a", "b", "c", "d"}, {"a", "", "", ""}, {"a", "", "", ""}}));
  EXPECT_TRUE(has_consistent_fill({{"", ""}, {"a", "b"}}));
  std::vector<std::string> wide(8, "x");
  std::vector<std::string> one(8, "");
  one[0] = "x";
  EXPECT_FALSE(has_consistent_fill({wide, one, wide, one, {"x", "x", "x", "x", "x", "", "", ""}}));
}

TEST(HeuristicAcceptance, MeasurementCells) {
  EXPECT_TRUE(has_measurement_cells({{"a", "b", "c"}}, true));
  EXPECT_FALSE(has_measurement_cells({{"", "", ""}}, false));
  EXPECT_FALSE(has_measurement_cells({{"alpha", "beta"}, {"gamma", "delta"}}, false));
  EXPECT_TRUE(has_measurement_cells({{"alpha", "5V"}, {"gamma", "delta"}}, false));
  EXPECT_TRUE(has_measurement_cells({{"Head", "Head"}, {"short one", "short two"}}, true));
  EXPECT_TRUE(has_measurement_cells({{"Date", "2024-01-05"}, {"x", "y"}}, false));
  EXPECT_FALSE(has_measurement_cells({{"Date", "2024-01-05"}, {"x", "y"}, {"z", "w"}}, false));
}

TEST(HeuristicAcceptance, ProseCells) {
  EXPECT_FALSE(looks_like_prose_cells({{"one", "two", "three"}}));
  CellGrid ten = rows_of(10, {"word", "", "", ""});
  EXPECT_FALSE(looks_like_prose_cells(ten));
  CellGrid eleven = rows_of(11, {"word", "", "", ""});
  EXPECT_TRUE(looks_like_prose_cells(eleven));
  EXPECT_TRUE(looks_like_prose_cells({{"con-", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_TRUE(looks_like_prose_cells({{"T A B L E", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}, {"i", "j"},
                                      {"k", "l"}}));
  const std::string long_text(61, 'a');
  EXPECT_TRUE(looks_like_prose_cells({{long_text, "b"}, {long_text, "d"}, {"e", "f"}}));
}

}  // namespace
}  // namespace morvath::tables

namespace morvath::tables {
namespace {

TEST(HeuristicAcceptance, ListsAreNotTables) {
  struct Case {
    const char* name;
    CellGrid cells;
    bool list;
  } cases[] = {
      {"bullet column", {{"\u2022", "You apply for a password"}, {"\u2022", "You use the password"}, {"\u2022", "You forget it"}}, true},
      {"bullet glued to its text", {{"\u2022 First point made", "x"}, {"\u2013 Second point", "y"}, {"Third", "z"}}, true},
      {"item numbers before text",
       {{"1.", "Risk assessment using standard tool,"}, {"2.", "OMB M-04-04 determines required authN LOA"},
        {"3.", "NIST SP 800-63 translates required LOA to"}},
       true},
      {"numbered with wrapped lines",
       {{"a)", "the first item runs on"}, {"", "onto a second line"}, {"b)", "and the second one too"}},
       true},
      {"numbered rows of figures", {{"1.", "12.5", "3"}, {"2.", "13.0", "4"}, {"3.", "9.75", "5"}}, false},
      {"plain row numbers", {{"1", "Apples", "12"}, {"2", "Pears", "7"}, {"3", "Plums", "30"}}, false},
      {"dash as an empty value elsewhere", {{"Alpha", "-", "3"}, {"Beta", "-", "4"}, {"Gamma", "1", "-"}}, false},
      {"one bullet only", {{"\u2022", "Alpha"}, {"Name", "Beta"}, {"Kind", "Gamma"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_list(c.cells), c.list) << c.name;
}

TEST(HeuristicAcceptance, CodeIsNotATable) {
  struct Case {
    const char* name;
    CellGrid cells;
    float fixed_pitch_share;
    bool code;
  } cases[] = {
      {"fixed-pitch text", {{"a", "b"}, {"c", "d"}}, 0.8f, true},
      {"listing with comments",
       {{"v0 :=", "ld state[748]", "// load", "primes from"},
        {"v1 :=", "ld state[764]", "// load", "k from the"},
        {"v3 :=", "ld v0[4]", "// load", "class word"}},
       0.0f,
       true},
      {"statements", {{"for (var", "i = 2;", "i < 100;"}, {"if (!primes[i])", "", ""}, {"k += i)", "{", "}"}}, 0.0f, true},
      {"figures", {{"Name", "Amount"}, {"Apples", "12"}, {"Pears", "7"}}, 0.0f, false},
      {"a function column",
       {{"open(path)", "Opens a file"}, {"close(fd)", "Closes it"}, {"Name", "Use"}, {"read", "Reads bytes"}},
       0.0f,
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_code(c.cells, c.fixed_pitch_share), c.code) << c.name;
}

TEST(HeuristicAcceptance, SentencePiecesAreProse) {
  const CellGrid prose = {{"lacus vel est. Curabitur consectetuer.", "luctus et ultrices posuere cubilia Curae"},
                          {"Suspendisse vel felis. Ut lorem lorem,", "sit amet pede ac sem eleifend consectetuer"},
                          {"eu, tincidunt sit amet, laoreet vitae,", "elementum, urna vel imperdiet sodales"},
                          {"faucibus pede eu ante. Praesent enim", "pharetra ligula, ac pretium ante justo"}};
  EXPECT_TRUE(looks_like_prose_cells(prose));
  const CellGrid terms = {{"Term", "Meaning"},
                          {"Loop", "a body run again and again"},
                          {"Trace", "one path through the loop body"},
                          {"Guard", "a test that leaves the trace"}};
  EXPECT_FALSE(looks_like_prose_cells(terms));
  // Narrow columns: a few words a line, lines led by the year that closes
  // a sentence, and the short end of a paragraph.
  const CellGrid narrow = {
      {"garden was measured", "bank was measured in", "was measured in", "measured in 1979."},
      {"in 1970. Sentence 71:", "1973. Sentence 74: the", "1976. Sentence 77: the", "Sentence 80: the river"},
      {"the old orchard was", "harbour wall was", "garden was measured", "bank was measured in"},
      {"measured in 1971.", "measured in 1974.", "in 1977. Sentence 78:", "1980."},
      {"Sentence 72: the", "Sentence 75: the", "the old orchard was", ""},
      {"meadow was", "bridge was measured", "measured in 1978.", ""},
      {"measured in 1972.", "in 1975. Sentence 76:", "Sentence 79: the", ""}};
  EXPECT_TRUE(looks_like_prose_cells(narrow));
  // Short lower-case values down a column do not run on.
  const CellGrid flags = {{"Pump", "yes", "daily"},
                          {"Tank", "no", "weekly"},
                          {"Hose", "yes", "never"},
                          {"Butt", "no", "monthly"},
                          {"Tap", "yes", "daily"}};
  EXPECT_FALSE(looks_like_prose_cells(flags));
}

TEST(HeuristicAcceptance, FixedPitchFontNames) {
  for (const char* name : {"RRLDLB+CMTT9", "Courier-Bold", "DejaVuSansMono", "ABCDEF+Consolas", "LiberationMono"})
    EXPECT_TRUE(is_fixed_pitch_font_name(name)) << name;
  for (const char* name : {"F1", "TT1", "NimbusRomNo9L-Regu", "Helvetica", "MONOTYPE+Arial", ""})
    EXPECT_FALSE(is_fixed_pitch_font_name(name)) << name;
}

}  // namespace
}  // namespace morvath::tables
