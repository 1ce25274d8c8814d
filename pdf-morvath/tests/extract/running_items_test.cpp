// Page-number candidates, the line pieces of a page and their judgement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "extract/layout/running_items.h"
#include "extract/layout/running_lines.h"
#include "support/running_items_input.h"

namespace {

using morvath::TextItem;
using morvath::testing::add_words;
using morvath::testing::text_item;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

morvath::PageNumberCandidates candidates_of(const std::vector<TextItem>& items) {
  morvath::PageNumberCandidates c;
  for (const TextItem& i : items) c.push_back(morvath::page_number_candidate(i));
  return c;
}

TEST(PageNumberCandidate, DigitsInTheMargins) {
  TextItem image = text_item("12", 0, 50, 1);
  image.kind = morvath::ItemKind::image();
  TextItem link = text_item("12", 0, 50, 1);
  link.kind = morvath::ItemKind::link("https://example.org");
  TextItem field = text_item("12", 0, 50, 1);
  field.kind = morvath::ItemKind::form_field();
  struct Case {
    const char* name;
    TextItem item;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"foot", text_item("12", 0, 50, 1), 12},
      {"band bottom", text_item("12", 0, 100, 1), std::nullopt},
      {"band top", text_item("12", 0, 720, 1), std::nullopt},
      {"just below", text_item("12", 0, 99.9f, 1), 12},
      {"just above", text_item("12", 0, 720.1f, 1), 12},
      {"NaN baseline", text_item("12", 0, nan, 1), 12},
      {"leading zeros", text_item("007", 0, 50, 1), 7},
      {"four digits", text_item("9999", 0, 750, 1), 9999},
      {"white space around", text_item(" \t0042\xC2\xA0", 0, 50, 1), 42},
      {"five digits", text_item("12345", 0, 50, 1), std::nullopt},
      {"decimal", text_item("1.2", 0, 50, 1), std::nullopt},
      {"inner space", text_item("1 2", 0, 50, 1), std::nullopt},
      {"Arabic-Indic", text_item("\xD9\xA1\xD9\xA2", 0, 50, 1), std::nullopt},
      {"blank", text_item("  ", 0, 50, 1), std::nullopt},
      {"image", image, std::nullopt},
      {"link", link, std::nullopt},
      {"form field", field, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(morvath::page_number_candidate(c.item), c.value) << c.name;
}

TEST(PageNumberCandidate, ValueLimitSaturates) {
  EXPECT_EQ(morvath::page_value_limit(0), 100u);
  EXPECT_EQ(morvath::page_value_limit(25), 100u);
  EXPECT_EQ(morvath::page_value_limit(26), 104u);
  EXPECT_EQ(morvath::page_value_limit(600), 2400u);
  EXPECT_EQ(morvath::page_value_limit(1u << 30), UINT32_MAX);
  EXPECT_EQ(morvath::page_value_limit(UINT32_MAX), UINT32_MAX);
}

TEST(RunningItems, WidthFallsBackToHalfAnEmPerCharacter) {
  EXPECT_EQ(morvath::running_item_width(text_item("abc", 0, 0, 1, 10, 7)), 7);
  EXPECT_EQ(morvath::running_item_width(text_item("\xC3\xA9t\xC3\xA9", 0, 0, 1, 10, 0)), 15);
  EXPECT_EQ(morvath::running_item_width(text_item(" a ", 0, 0, 1, 4, -2)), 6);
}

struct Expect {
  std::vector<bool> rejected;
  std::vector<bool> confirmed;
  std::vector<bool> marked;
};

void check(const char* name, const std::vector<TextItem>& items, std::uint32_t pages, const Expect& e) {
  const auto flags = morvath::find_running_items(items, candidates_of(items), pages);
  EXPECT_EQ(flags.rejected, e.rejected) << name;
  EXPECT_EQ(flags.confirmed, e.confirmed) << name;
  EXPECT_EQ(morvath::mark_running_items(items, pages), e.marked) << name;
}

std::vector<TextItem> line(std::initializer_list<std::string_view> words, float y = 40) {
  std::vector<TextItem> items;
  add_words(items, 1, 100, y, words);
  return items;
}

TEST(RunningItems, PiecesOfOneLine) {
  const bool T = true;
  const bool F = false;
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    std::uint32_t pages;
    Expect expect;
  } cases[] = {
      {"lone number", line({"7"}), 10, {{F}, {F}, {T}}},
      {"row of lone numbers", line({"10", "20", "30"}), 10, {{F, F, F}, {F, F, F}, {T, T, T}}},
      {"number beside words", line({"Chapter 3", "14"}), 10, {{F, T}, {F, F}, {F, F}}},
      {"page and number", line({"Page", "3"}), 10, {{F, T}, {F, T}, {F, T}}},
      {"capital PAGE", line({"PAGE", "3"}), 10, {{F, T}, {F, T}, {F, T}}},
      {"page of total", line({"Page", "3", "of", "10"}), 10, {{F, T, F, T}, {T, T, T, T}, {T, T, T, T}}},
      {"number of total", line({"3", "OF", "10"}), 10, {{T, F, T}, {T, F, F}, {T, F, F}}},
      {"hyphens", line({"-", "3", "-"}), 10, {{F, F, F}, {T, T, T}, {T, T, T}}},
      {"row of figures", line({"Total", "12480", "9", "17"}), 10, {{F, F, T, T}, {F, F, F, F}, {F, F, F, F}}},
      {"year in a short document", line({"Report", "12480", "2019"}), 10, {{F, F, T}, {F, F, F}, {F, F, F}}},
      // Within the limit, but beside words all the same.
      {"year in a long document", line({"Report", "12480", "2019"}), 600, {{F, F, T}, {F, F, F}, {F, F, F}}},
      {"after a date", line({"12/2019", "7"}), 10, {{F, T}, {F, F}, {F, F}}},
      {"after a sign only", line({"$", "7"}), 10, {{F, F}, {F, F}, {F, T}}},
      // Superscript two is numeric but no ASCII digit: a pure number that
      // makes the row numeric, so both candidates fail.
      {"superscript row", line({"\xC2\xB2\xC2\xB2", "5", "6"}), 10, {{F, T, T}, {F, F, F}, {F, F, F}}},
      {"number inside the band", line({"Chapter", "3"}, 400), 10, {{F, F}, {F, F}, {F, F}}},
  };
  for (const Case& c : cases) check(c.name, c.items, c.pages, c.expect);
}

// A page number stands alone on its line: a number is no page number when
// its baseline holds words or figures too, however far apart.
TEST(RunningItems, NumbersSharingABaselineWithText) {
  const bool T = true;
  const bool F = false;
  struct Placed {
    const char* text;
    float x;
    float y;
  };
  auto placed = [](std::initializer_list<Placed> words) {
    std::vector<TextItem> items;
    for (const Placed& w : words) items.push_back(text_item(w.text, w.x, w.y, 1));
    return items;
  };
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    Expect expect;
  } cases[] = {
      {"table row at the top",
       placed({{"Jan", 72, 730}, {"98", 160, 730}, {"184", 240, 730}, {"18", 320, 730}, {"9", 400, 730},
               {"-2", 480, 730}}),
       {{F, T, T, T, T, F}, {F, F, F, F, F, F}, {F, F, F, F, F, F}}},
      {"figures without a label", placed({{"98", 160, 730}, {"184", 240, 730}, {"-2", 480, 730}}),
       {{T, T, F}, {F, F, F}, {F, F, F}}},
      {"title far from the number", placed({{"Annual Report", 72, 40}, {"7", 500, 40}}), {{F, T}, {F, F}, {F, F}}},
      {"numbers alone on their line", placed({{"10", 72, 40}, {"20", 300, 40}, {"30", 500, 40}}),
       {{F, F, F}, {F, F, F}, {T, T, T}}},
      {"signs are no text", placed({{"-", 72, 40}, {"7", 300, 40}, {"|", 500, 40}}),
       {{F, F, F}, {F, F, F}, {F, T, F}}},
      {"text on the next baseline", placed({{"7", 300, 40}, {"Annual Report", 72, 37}}), {{F, F}, {F, F}, {T, F}}},
  };
  for (const Case& c : cases) check(c.name, c.items, 10, c.expect);
}

// The line test alone, before the page sequence has its say.
bool judged_as_text(const std::vector<TextItem>& items, std::size_t index) {
  morvath::RunningItemFlags flags{std::vector<bool>(items.size()), std::vector<bool>(items.size())};
  morvath::judge_line_pieces(items, candidates_of(items), 100, flags);
  return flags.rejected[index];
}

TEST(RunningItems, GapsAndBaselinesSplitPieces) {
  // "Figure" is 30 wide at x 0, so its right edge is 30.
  auto pair = [](float x, float y) -> bool {
    return judged_as_text({text_item("Figure", 0, 40, 1), text_item("7", x, y, 1)}, 1);
  };
  EXPECT_TRUE(pair(45, 40));      // gap 1.5 em: one piece
  EXPECT_FALSE(pair(45.01f, 40));  // just over: two pieces
  EXPECT_TRUE(pair(31, 42.9f));   // 2.9 above: one line
  EXPECT_FALSE(pair(31, 43));     // 3 above: a line of its own
  EXPECT_FALSE(pair(31, 37));
  EXPECT_TRUE(pair(nan, 40));  // a NaN gap fails the test, so it joins
  EXPECT_FALSE(pair(31, nan));

  // The line is measured from its first (highest) item, not its last.
  std::vector<TextItem> drift{text_item("Figure", 0, 44, 1), text_item("Table", 60, 42, 1),
                              text_item("7", 31, 40, 1)};
  EXPECT_FALSE(judged_as_text(drift, 2));
  drift[2].y = 41.5f;
  EXPECT_TRUE(judged_as_text(drift, 2));

  // A larger font of the next item widens the allowed gap.
  std::vector<TextItem> sized{text_item("Figure", 0, 40, 1), text_item("7", 55, 40, 1, 20)};
  EXPECT_TRUE(judged_as_text(sized, 1));
}

TEST(RunningItems, OnlyTextOnTheSamePageTakesPart) {
  std::vector<TextItem> items = line({"Figure", "7"});
  items[0].kind = morvath::ItemKind::image();
  EXPECT_FALSE(morvath::find_running_items(items, candidates_of(items), 10).rejected[1]);
  items[0].kind = morvath::ItemKind::form_field();
  EXPECT_TRUE(morvath::find_running_items(items, candidates_of(items), 10).rejected[1]);
  items[0].page = 2;
  EXPECT_FALSE(morvath::find_running_items(items, candidates_of(items), 10).rejected[1]);
  // A blank item does not bridge a gap.
  std::vector<TextItem> blank = line({"Figure", "   ", "7"});
  EXPECT_FALSE(judged_as_text(blank, 2));
}

TEST(RunningItems, EmptyAndMismatchedInput) {
  const auto empty = morvath::find_running_items({}, {}, 10);
  EXPECT_TRUE(empty.rejected.empty());
  EXPECT_TRUE(empty.confirmed.empty());
  EXPECT_TRUE(morvath::mark_running_items({}, 0).empty());
  const std::vector<TextItem> items = line({"Page", "3"});
  const auto short_list = morvath::find_running_items(items, {std::nullopt}, 10);
  EXPECT_EQ(short_list.rejected, std::vector<bool>(2, false));
  EXPECT_EQ(short_list.confirmed, std::vector<bool>(2, false));
}

TEST(RunningLineTable, RecordsFootersWithANumberAtAnEnd) {
  std::vector<TextItem> items;
  add_words(items, 1, 100, 40, {"Annual Report", "7"});
  add_words(items, 2, 100, 40.5f, {"ANNUAL \t REPORT", "8"});
  add_words(items, 3, 100, 40, {"9", "Annual", "Report", "10"});
  add_words(items, 4, 100, 40, {"Annual", "11", "Report"});   // number inside
  add_words(items, 5, 100, 40, {"Chapter", "3"});             // 7 letters
  add_words(items, 6, 100, 40, {"Chapter 3", "14"});          // 8 characters
  add_words(items, 7, 100, 40, {"\xC3\x84RGER \xC3\x84rger", "5"});
  add_words(items, 8, 100, 40, {"-", "8", "-"});              // no words
  morvath::RunningItemFlags flags{std::vector<bool>(items.size()), std::vector<bool>(items.size())};
  const auto table = morvath::judge_line_pieces(items, candidates_of(items), 100, flags);

  ASSERT_EQ(table.size(), 4u);
  const auto& report = table.at("annual report {number}");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].page, 1u);
  EXPECT_EQ(report[0].y, 40);
  ASSERT_EQ(report[0].edge_candidates.size(), 1u);
  EXPECT_EQ(report[0].edge_candidates[0], std::make_pair(std::size_t{1}, 7u));
  EXPECT_EQ(report[1].page, 2u);
  EXPECT_EQ(report[1].y, 40.5f);
  EXPECT_EQ(report[1].edge_candidates[0], std::make_pair(std::size_t{3}, 8u));

  const auto& both = table.at("{number} annual report {number}");
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].edge_candidates,
            (std::vector<std::pair<std::size_t, std::uint32_t>>{{4, 9}, {7, 10}}));
  EXPECT_EQ(table.count("chapter 3 {number}"), 1u);
  EXPECT_EQ(table.count("\xC3\xA4rger \xC3\xA4rger {number}"), 1u);
}

TEST(RunningLineTable, NothingIsRecordedForACandidateInTheBand) {
  std::vector<TextItem> items;
  add_words(items, 1, 100, 400, {"Annual Report", "7"});
  morvath::PageNumberCandidates candidates{std::nullopt, 7u};
  morvath::RunningItemFlags flags{std::vector<bool>(2), std::vector<bool>(2)};
  EXPECT_TRUE(morvath::judge_line_pieces(items, candidates, 100, flags).empty());
  EXPECT_TRUE(flags.rejected[1]);
}

TEST(RunningItems, CrowdedBaselineFinishes) {
  constexpr std::size_t count = 50000;
  struct Case {
    const char* name;
    bool witness;
    float page1_size;
    bool page2_marked;
  } cases[] = {
      {"partners without a witness", false, 10, false},
      {"a witness on a third page", true, 10, true},
      {"no partner of the same size", true, 20, false},
  };
  for (const Case& c : cases) {
    const auto items = morvath::testing::crowded_baseline_items(count, c.witness, c.page1_size);
    const auto marked = morvath::mark_running_items(items, 3);
    std::size_t page1 = 0;
    std::size_t page2 = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!marked[i]) continue;
      if (items[i].page == 1) ++page1;
      if (items[i].page == 2) ++page2;
    }
    EXPECT_EQ(page1, count) << c.name;
    EXPECT_EQ(page2, c.page2_marked ? count : 0) << c.name;
  }
}

}  // namespace
