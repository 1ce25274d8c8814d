// Two prose columns by their left edges, and the verdict on a column split.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "extract/layout/two_columns.h"
#include "layout_items.h"

namespace {

using morvath::TextItem;
using morvath::TextLine;
using morvath::testing::text_item;

// Five words, so every item add_column makes counts as prose.
const std::string prose = "several words of prose here";

// Six prose items at x, spread evenly over `height` from `top` down.
void add_column(std::vector<TextItem>& items, float x, float top = 700, float height = 400) {
  // With the defaults the six items sit at y 700, 620, 540, 460, 380 and 300, each 150 wide.
  for (int i = 0; i < 6; ++i) items.push_back(text_item(prose, x, top - height / 5 * i, 150));
}

// The cases put the width boundary between 79 and 80 and the word boundary between three and four
// words. Items of digits only, a NaN width and empty text are rejected.
TEST(TwoColumnLayout, ProseItems) {
  struct Case {
    const char* name;
    TextItem item;
    bool prose;
  } cases[] = {
      {"four words", text_item("four words of prose", 0, 0, 80), true},
      {"three words", text_item("three words only", 0, 0, 200), false},
      {"narrow", text_item("four words of prose", 0, 0, 79), false},
      {"digits", text_item("1234 5678 9012 3456", 0, 0, 200), false},
      {"NaN width", text_item("four words of prose", 0, 0, std::nanf("")), false},
      {"empty", text_item("", 0, 0, 200), false},
  };
  for (const auto& c : cases) EXPECT_EQ(morvath::is_prose_item(c.item), c.prose) << c.name;
}

// Columns are appended after the array is built because add_column fills a vector in place. The
// expected split of 196 is the midpoint of the left edges 72 and 320.
TEST(TwoColumnLayout, Decisions) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    std::optional<float> split;
  } cases[] = {
      {"two columns", {}, 196.0f},
      {"eleven items", {}, std::nullopt},
      {"means too close", {}, std::nullopt},
      {"right column only 50 high", {}, std::nullopt},
      {"right column below the left", {}, std::nullopt},
      {"three columns", {}, std::nullopt},
  };
  add_column(cases[0].items, 72);
  add_column(cases[0].items, 320);
  add_column(cases[1].items, 72);
  add_column(cases[1].items, 320);
  // Dropping the last item leaves the right column with five members.
  cases[1].items.pop_back();
  add_column(cases[2].items, 72);
  // Left edges 108 apart instead of 248.
  add_column(cases[2].items, 180);
  add_column(cases[3].items, 72);
  // A height of 50 spaces the right column's items 10 apart, from 700 down to 650.
  add_column(cases[3].items, 320, 700, 50);
  add_column(cases[4].items, 72);
  // The right column runs from 250 down to -150, wholly below the left column's lowest item at
  // 300.
  add_column(cases[4].items, 320, 250);
  add_column(cases[5].items, 72);
  add_column(cases[5].items, 320);
  // A third column of prose at 560.
  add_column(cases[5].items, 560);
  for (const auto& c : cases) EXPECT_EQ(morvath::detect_two_column_layout(c.items), c.split) << c.name;
}

TEST(TwoColumnLayout, ClusterReach) {
  // Five edges at 72 and one 12 further join one cluster; at 12.5 further
  // the sixth opens its own and the column falls below six members.
  std::vector<TextItem> items;
  add_column(items, 72);
  add_column(items, 320);
  items[5].x = 84;
  // The left mean becomes (72 * 5 + 84) / 6 = 74, so the split is (74 + 320) / 2 = 197, which the
  // expression writes as 74 / 2 + 160.
  EXPECT_EQ(morvath::detect_two_column_layout(items), (72 * 5 + 84) / 6.0f / 2 + 160);
  items[5].x = 84.5f;
  EXPECT_FALSE(morvath::detect_two_column_layout(items));
}

// Builds count lines falling step apart from top. Each line holds one item at x 50, 100 wide,
// whose text ends in the line's number.
std::vector<TextLine> column_lines(std::size_t count, float top, float step, const std::string& text = "a line") {
  std::vector<TextLine> lines(count);
  for (std::size_t i = 0; i < count; ++i) {
    lines[i].y = top - step * static_cast<float>(i);
    lines[i].items.push_back(morvath::testing::text_item(text + " " + std::to_string(i), 50, lines[i].y, 100));
  }
  return lines;
}

TEST(ColumnSplitJudgement, Verdicts) {
  // Pairs of left and right edges, one per column: two halves of 250, a 400-wide column beside a
  // 180-wide one, and three columns of 150.
  const morvath::ColumnBounds halves = {{50, 300}, {300, 550}};
  const morvath::ColumnBounds sidebar = {{50, 450}, {450, 630}};
  const morvath::ColumnBounds thirds = {{50, 200}, {200, 350}, {350, 500}};
  auto partnered = [](std::size_t partners) {
    std::vector<TextLine> few = column_lines(20, 700, 30);
    for (std::size_t i = partners; i < 20; ++i) few[i].y += 7;  // off every line of the other column
    return std::vector<std::vector<TextLine>>{few, column_lines(40, 700, 15)};
  };
  struct Case {
    const char* name;
    std::vector<std::vector<TextLine>> columns;
    morvath::ColumnBounds bounds;
    bool holds;
  } cases[] = {
      {"one column", {column_lines(30, 700, 12)}, {{50, 550}}, false},
      {"4 and 40 lines", {column_lines(4, 700, 12), column_lines(40, 700, 12)}, halves, false},
      {"30 and 25 lines", {column_lines(30, 700, 12), column_lines(25, 700, 12)}, halves, true},
      {"11 of 20 partnered", partnered(11), halves, true},
      {"10 of 20 partnered", partnered(10), halves, false},
      {"sidebar", {column_lines(40, 700, 12), column_lines(6, 700, 36)}, sidebar, true},
      {"sidebar 150 wide", {column_lines(40, 700, 12), column_lines(6, 700, 36)}, {{50, 450}, {450, 600}}, false},
      {"sidebar half as wide", {column_lines(40, 700, 12), column_lines(6, 700, 36)}, {{50, 450}, {450, 650}},
       false},
      {"sidebar lines twice as far", {column_lines(40, 700, 12), column_lines(6, 700, 24)}, sidebar, false},
      {"wide side has fewer lines", {column_lines(6, 700, 36), column_lines(40, 700, 12)}, sidebar, false},
      // Numbers beside text label it row by row, however balanced.
      {"a column of numbers", {column_lines(30, 700, 12, "12."), column_lines(30, 700, 12)}, halves, false},
      {"numbers with a word", {column_lines(30, 700, 12, "12 a"), column_lines(30, 700, 12)}, halves, true},
      // The last lines of a text flowing down three columns or more: short
      // columns, level at the top, the last one shortest, lines running on.
      {"a flow's last lines", {column_lines(8, 700, 12), column_lines(8, 700, 12), column_lines(5, 700, 12)},
       thirds, true},
      {"the last column the longest",
       {column_lines(5, 700, 12), column_lines(8, 700, 12), column_lines(8, 700, 12)}, thirds, false},
      {"columns not level",
       {column_lines(8, 700, 12), column_lines(8, 650, 12), column_lines(5, 700, 12)}, thirds, false},
      {"rows of cells",
       {column_lines(8, 700, 12, "Stone Keeper"), column_lines(8, 700, 12, "Harbour Wall"),
        column_lines(5, 700, 12, "Old Orchard")},
       thirds, false},
      {"a flow's last three lines",
       {column_lines(3, 700, 12), column_lines(3, 700, 12), column_lines(2, 700, 12)}, thirds, true},
      {"two lines a column", {column_lines(2, 700, 12), column_lines(2, 700, 12), column_lines(2, 700, 12)},
       thirds, false},
      {"two short columns", {column_lines(8, 700, 12), column_lines(5, 700, 12)}, halves, false},
  };
  for (const auto& c : cases) EXPECT_EQ(morvath::judge_column_split(c.columns, c.bounds), c.holds) << c.name;
  EXPECT_EQ(morvath::average_line_spacing(column_lines(1, 700, 12)), 0.0f);
  EXPECT_EQ(morvath::average_line_spacing(column_lines(5, 700, 12)), 12.0f);
}

}  // namespace
