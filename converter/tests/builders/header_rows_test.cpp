/*
 * Tests infer_header_rows and the helpers it is tested alongside. A declared count is capped at
 * the number of rows. With no declared count, the first row is judged against the body: typed body
 * columns under text headers vote for a header, and repeats, blanks, spans or width mismatches
 * rule it out. classify_cell_text sorts a cell's text into Number, Date, Boolean, Text or Empty,
 * and cell_texts gives each cell's text. numeric_field_count and any_long_text are checked
 * directly.
 */
#include <gtest/gtest.h>

#include "builders/header_rows.h"
#include "builders/table_builder.h"
#include "support/numbered.h"

namespace converter {
namespace {

using test_support::numbered;

// One paragraph per '|'-separated piece. "" gives a cell with no content, and "|x" gives an empty
// paragraph followed by "x".
TableCell cell_of(const std::string& s) {
  TableCell c;
  if (s.empty()) return c;
  std::size_t start = 0;
  // "|" separates paragraphs inside one cell.
  while (true) {
    const std::size_t bar = s.find('|', start);
    Text t;
    t.text = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    c.content.push_back(Paragraph{{Inline{t}}});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return c;
}

std::vector<TableRow> rows_of(const std::vector<std::vector<std::string>>& texts) {
  std::vector<TableRow> rows;
  for (const auto& r : texts) {
    TableRow row;
    for (const auto& s : r) row.push_back(cell_of(s));
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(HeaderRows, Inference) {
  const std::string long_text(65, 'x');
  const std::string long_cjk = [] {
    std::string s;
    for (int i = 0; i < 64; ++i) s += "\xE5\xAD\x97";  // 64 characters, 192 bytes
    return s;
  }();
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    std::size_t declared;
    std::size_t expected;
  };
  // Numbers under a Text header vote for a header; numbers under a numeric or date header do not.
  // A header text repeated in its own column in any case, or two headers equal after trimming and
  // case folding, rule the header out. With no votes the header wins only if no header text passes
  // 64 characters, counted as characters, not bytes. Only the first header cell may be blank, and
  // a two-paragraph header cell fails. The first row's width must equal the most common row width,
  // with ties going to the wider width. A tie of votes fails, while 9 typed cells out of 10 still
  // vote.
  const Case cases[] = {
      {"declared capped at rows", {{"a"}, {"b"}}, 3, 2},
      {"declared on one row", {{"a"}}, 1, 1},
      {"one row", {{"Name", "Age"}}, 0, 0},
      {"typed column votes header", {{"Name", "Age"}, {"Ann", "31"}, {"Bob", "42"}}, 0, 1},
      {"numbers over numbers", {{"2019", "2020"}, {"5", "7"}}, 0, 0},
      {"value repeats header", {{"a", "b"}, {"a", "c"}}, 0, 0},
      {"value repeats header in other case", {{"Kind", "x"}, {"KIND", "y"}}, 0, 0},
      {"no votes, short texts", {{"City", "Country"}, {"Paris", "France"}, {"Rome", "Italy"}}, 0, 1},
      {"no votes, long text", {{"City", long_text}, {"Paris", "France"}, {"Rome", "Italy"}}, 0, 0},
      {"64 characters are short", {{"City", long_cjk}, {"Paris", "France"}}, 0, 1},
      {"blank first header", {{"", "Q1", "Q2"}, {"north", "1", "2"}, {"south", "3", "4"}}, 0, 1},
      {"blank inner header", {{"a", "", "c"}, {"1", "2", "3"}}, 0, 0},
      {"duplicate header", {{"Total", "total "}, {"1", "2"}}, 0, 0},
      {"two-paragraph header", {{"Unit|kg", "b"}, {"1", "2"}}, 0, 0},
      {"modal width differs", {{"a", "b", "c"}, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}, {"1", "2", "3"}}, 0, 0},
      {"ties go to the wider width", {{"a", "b", "c", "d"}, {"1", "2", "3", "4"}, {"1", "2", "3"}}, 0, 1},
      {"all blank", {{"", ""}, {" ", ""}}, 0, 0},
      {"body wider than header texts", {{"a", ""}, {"1", "2"}}, 0, 0},
      {"tie of votes", {{"Name", "2020"}, {"1", "2"}}, 0, 0},
      {"boolean column", {{"Name", "Done"}, {"a", "yes"}, {"b", "No"}}, 0, 1},
      {"date column, date header", {{"x", "2024-01-01"}, {"y", "2024-01-02"}}, 0, 0},
      {"90 percent typed",
       {{"h", "v"}, {"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"},
        {"f", "6"}, {"g", "7"}, {"h2", "8"}, {"i", "9"}, {"j", "n/a"}},
       0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(infer_header_rows(rows_of(c.rows), c.declared), c.expected) << c.name;
  }
}

// A first row with a span, a filler cell or a covered slot is never inferred as a header, even
// where its texts would vote for one.
TEST(HeaderRows, FirstRowMustBePlain) {
  auto rows = rows_of({{"Name", "Age"}, {"Ann", "31"}});
  rows[0][0].col_span = 2;
  EXPECT_EQ(infer_header_rows(rows, 0), 0u);
  rows = rows_of({{"Name", "Age"}, {"Ann", "31"}});
  rows[0][1] = filler_cell();
  EXPECT_EQ(infer_header_rows(rows, 0), 0u);
  rows = rows_of({{"Name", "Age"}, {"Ann", "31"}});
  rows[0][1] = TableCell::covered_slot(0, 0);
  EXPECT_EQ(infer_header_rows(rows, 0), 0u);
}

TEST(HeaderRows, OnlyFiftyRowsAreSampled) {
  // Row 52 would repeat the header text and vote for data.
  std::vector<std::vector<std::string>> texts{{"Name", "Age"}};
  for (int i = 0; i < 50; ++i) texts.push_back({numbered("p", i), std::to_string(i)});
  texts.push_back({"name", "age"});
  EXPECT_EQ(infer_header_rows(rows_of(texts), 0), 1u);
  // Two inserted rows repeating "name" sit inside the sampled body, so their repeats count and
  // turn the result to 0.
  texts.insert(texts.begin() + 1, {"name", "x"});
  texts.insert(texts.begin() + 1, {"name", "y"});
  EXPECT_EQ(infer_header_rows(rows_of(texts), 0), 0u);
}

TEST(HeaderRows, CellTexts) {
  TableRow row;
  row.push_back(cell_of("a|b"));
  row.push_back(cell_of("|x"));  // an empty first paragraph adds no line feed
  row.push_back(TableCell::covered_slot(0, 0));
  TableCell with_list = cell_of("t");
  with_list.content.push_back(List{});
  row.push_back(with_list);
  row.push_back(TableCell{});
  // A cell's paragraph texts are joined with a line feed. Covered slots and cells with no content
  // give "". A cell holding a non-paragraph block, here the list, also gives "", even with a
  // paragraph before it.
  EXPECT_EQ(cell_texts(row), (std::vector<std::string>{"a\nb", "x", "", "", ""}));
}

TEST(HeaderRows, Classification) {
  struct Case {
    const char* text;
    CellClass expected;
  };
  // Numbers may use commas, underscores or the bytes in the sixth case as group separators. They
  // may also have one trailing percent sign after optional space, an exponent with digits, and a
  // sign or bare dot next to at least one digit. Dates need at most 4-digit years ("12345-1-1" is
  // text), a full time part after 'T', and nothing trailing; two or three colon fields make a
  // time. Yes/no and true/false in any case, trimmed, are Boolean. Text made only of blanks,
  // including the three-byte sequence, is Empty.
  const Case cases[] = {
      {"1,234.5", CellClass::Number},
      {"45 %", CellClass::Number},
      {"1e5", CellClass::Number},
      {"-.5", CellClass::Number},
      {"5.", CellClass::Number},
      {"1\xC2\xA0" "000_000", CellClass::Number},
      {"1e", CellClass::Text},
      {".", CellClass::Text},
      {"1.2.3", CellClass::Date},
      {"%", CellClass::Text},
      {"12%%", CellClass::Text},
      {"$12", CellClass::Text},
      {"-", CellClass::Text},
      {"YES", CellClass::Boolean},
      {" False ", CellClass::Boolean},
      {"2024-01-05", CellClass::Date},
      {"05/01/2024", CellClass::Date},
      {"2024-01-05T10:30:00.000Z", CellClass::Date},
      {"2024-01-05 10:30", CellClass::Date},
      {"10:30", CellClass::Date},
      {"10:30:15", CellClass::Date},
      {"1:2:3:4", CellClass::Text},
      {"2024-01-05 noon", CellClass::Text},
      {"12345-1-1", CellClass::Text},
      {"2024-01-05T10", CellClass::Text},
      {"Total", CellClass::Text},
      {"   ", CellClass::Empty},
      {"\xE3\x80\x80", CellClass::Empty},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_cell_text(c.text), c.expected) << c.text;
}

TEST(HeaderRows, FieldCounts) {
  // numeric_field_count returns the number of fields only when there are at least two and each is
  // a non-empty run of ASCII digits; otherwise it returns 0. any_long_text checks only the first n
  // texts, and a 65-character text counts as long.
  EXPECT_EQ(numeric_field_count("2024-01-05", "-/."), 3u);
  EXPECT_EQ(numeric_field_count("2024/01-05", "-/."), 0u);  // split at '-' only
  EXPECT_EQ(numeric_field_count("12", ":"), 0u);
  EXPECT_EQ(numeric_field_count("1::2", ":"), 0u);
  EXPECT_EQ(numeric_field_count("1:2:", ":"), 0u);
  EXPECT_EQ(numeric_field_count("١:٢", ":"), 0u);  // ASCII digits only
  EXPECT_TRUE(any_long_text({"a", std::string(65, 'b')}, 2));
  EXPECT_FALSE(any_long_text({"a", std::string(65, 'b')}, 1));
  EXPECT_FALSE(any_long_text({"a"}, 5));
}

}  // namespace
}  // namespace converter
