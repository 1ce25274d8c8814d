// Column assembly: full-width rows, distribution, body and set-apart lines,
// and the rejected cut.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "extract/layout/column_assembly.h"
#include "layout_items.h"

namespace {

using morvath::assemble_column_lines;
using morvath::ColumnBounds;
using morvath::TextItem;
using morvath::testing::line_texts;
using morvath::testing::text_item;
using Texts = std::vector<std::string>;

const ColumnBounds halves = {{50, 320}, {320, 590}};

void add_column(std::vector<TextItem>& items, const std::string& name, float x, int rows, float top = 700,
                float step = 14) {
  for (int r = 0; r < rows; ++r) items.push_back(text_item(name + std::to_string(r), x, top - step * r, 250));
}

TEST(ColumnAssembly, TitleAboveBalancedColumns) {
  std::vector<TextItem> items;
  add_column(items, "L", 50, 30);
  add_column(items, "R", 340, 30);
  for (const auto& [text, x] : {std::pair{"A", 100.0f}, {"centred", 232.0f}, {"title", 364.0f}})
    items.push_back(text_item(text, x, 740, 130));
  const Texts lines = line_texts(assemble_column_lines(items, halves, 0.3f));
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(lines[0], "A|centred|title");
  EXPECT_EQ(lines[1], "L0");
  EXPECT_EQ(lines[30], "L29");
  EXPECT_EQ(lines[31], "R0");
  EXPECT_EQ(assemble_column_lines(items, halves, 0.3f)[5].gap_ratio, 0.3f);
}

// A heading and the short end of a full-width paragraph under it both fit
// the first column: they read with the paragraph, in height order, before
// the columns.
TEST(ColumnAssembly, NarrowHeadingOverAFullWidthParagraph) {
  std::vector<TextItem> items;
  add_column(items, "L", 50, 30);
  add_column(items, "R", 340, 30);
  items.push_back(text_item("Heading", 50, 750, 120));
  items.push_back(text_item("a paragraph across the page", 50, 728, 540));
  items.push_back(text_item("and its end", 50, 714, 100));
  const Texts lines = line_texts(assemble_column_lines(items, halves, 0.1f));
  ASSERT_EQ(lines.size(), 63u);
  EXPECT_EQ(lines[0], "Heading");
  EXPECT_EQ(lines[1], "a paragraph across the page");
  EXPECT_EQ(lines[2], "and its end");
  EXPECT_EQ(lines[3], "L0");
  EXPECT_EQ(lines[33], "R0");
}

TEST(ColumnAssembly, Distribution) {
  const ColumnBounds wide = {{50, 300}, {300, 550}};
  // 25 over the first column, 5 over the second.
  std::vector<TextItem> items = {text_item("mostly left", 275, 700, 30)};
  for (int r = 0; r < 20; ++r) {
    items.push_back(text_item("L" + std::to_string(r), 50, 700 - 14.0f * r, 200));
    items.push_back(text_item("R" + std::to_string(r), 320, 700 - 14.0f * r, 200));
  }
  items.push_back(text_item("across", 270, 100, 60));       // 30 over each
  const Texts lines = line_texts(assemble_column_lines(items, wide, 0.1f));
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "L0|mostly left");
  EXPECT_EQ(lines[20], "R0");
  EXPECT_EQ(lines[40], "across");
}

// Both columns broken by a picture: without the pictures the halves above
// the breaks are set apart and read row by row across the columns; with
// them each column reads through.
TEST(ColumnAssembly, PicturesDoNotBreakAColumn) {
  std::vector<TextItem> items;
  add_column(items, "La", 50, 12);
  add_column(items, "Lb", 50, 12, 500);
  add_column(items, "Ra", 340, 12);
  add_column(items, "Rb", 340, 12, 500);
  const std::vector<morvath::RegionBox> pictures = {{50, 520, 300, 530}, {340, 520, 590, 530}};
  const Texts plain = line_texts(assemble_column_lines(items, halves, 0.1f));
  ASSERT_EQ(plain.size(), 48u);
  EXPECT_EQ(plain[1], "Ra0");
  const Texts read = line_texts(assemble_column_lines(items, halves, 0.1f, pictures));
  ASSERT_EQ(read.size(), 48u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(read[i], "La" + std::to_string(i));
    EXPECT_EQ(read[12 + i], "Lb" + std::to_string(i));
    EXPECT_EQ(read[24 + i], "Ra" + std::to_string(i));
    EXPECT_EQ(read[36 + i], "Rb" + std::to_string(i));
  }
  // A picture beside the column, or outside the gap, changes nothing.
  const std::vector<morvath::RegionBox> elsewhere = {{600, 520, 700, 530}, {50, 100, 300, 200}};
  EXPECT_EQ(line_texts(assemble_column_lines(items, halves, 0.1f, elsewhere)), plain);
}

// The short last line of a full-width paragraph under the columns falls in
// one column, set apart from it: it still reads after the paragraph's
// other lines.
TEST(ColumnAssembly, ShortLastLineUnderTheColumns) {
  std::vector<TextItem> items;
  add_column(items, "L", 50, 20);
  add_column(items, "R", 340, 20);
  items.push_back(text_item("Closing paragraph across both columns", 50, 400, 540));
  items.push_back(text_item("runs on to a second line across", 50, 386, 540));
  items.push_back(text_item("and ends short", 50, 372, 120));
  const Texts lines = line_texts(assemble_column_lines(items, halves, 0.1f));
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[39], "R19");
  EXPECT_EQ(lines[40], "Closing paragraph across both columns");
  EXPECT_EQ(lines[42], "and ends short");
}

TEST(ColumnAssembly, LinesSetApartFromTheirColumn) {
  struct Case {
    const char* name;
    int before;
    int after;
    Texts first;  // the first three lines
  } cases[] = {
      {"larger segment first", 12, 8, {"L0", "L1", "L2"}},
      {"equal segments: the later is the body", 10, 10, {"R0", "R1", "R2"}},
  };
  for (const auto& c : cases) {
    std::vector<TextItem> items;
    add_column(items, "L", 50, 20, 700, 14);
    add_column(items, "R", 340, c.before, 700, 14);
    const float resume = 700 - 14.0f * static_cast<float>(c.before - 1) - 80;
    for (int r = 0; r < c.after; ++r)
      items.push_back(text_item("S" + std::to_string(r), 340, resume - 14.0f * r, 250));
    const Texts lines = line_texts(assemble_column_lines(items, halves, 0.1f));
    ASSERT_EQ(lines.size(), 20u + c.before + c.after) << c.name;
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 3), c.first) << c.name;
    if (c.before > c.after) {
      EXPECT_EQ(lines[20], "R0") << c.name;
      EXPECT_EQ(lines[32], "S0") << c.name;
    } else {
      EXPECT_EQ(lines[10], "L0") << c.name;
      EXPECT_EQ(lines[30], "S0") << c.name;
    }
  }
}

TEST(ColumnAssembly, RejectedCutJoinsBaselines) {
  std::vector<TextItem> items;
  add_column(items, "L", 50, 3, 500, 20);
  add_column(items, "R", 340, 3, 501.5f, 20);
  EXPECT_EQ(line_texts(assemble_column_lines(items, halves, 0.1f)), (Texts{"L0|R0", "L1|R1", "L2|R2"}));
}

TEST(ColumnAssembly, EveryItemPlacedWithNaNAndInfinities) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<TextItem> items;
  add_column(items, "L", 50, 20);
  add_column(items, "R", 340, 20);
  // A row with unordered x values among ordinary ones.
  for (float x : {nan, 10.0f, -nan, inf, 200.0f, nan, -inf, 400.0f, 0.0f, nan})
    items.push_back(text_item("odd", x, 700, nan));
  items.push_back(text_item("nowhere", 100, nan, 10));
  const std::size_t n = items.size();
  for (const ColumnBounds& bounds : {halves, ColumnBounds{{nan, nan}, {nan, inf}}}) {
    std::size_t placed = 0;
    for (const auto& line : assemble_column_lines(items, bounds, 0.1f)) placed += line.items.size();
    EXPECT_EQ(placed, n);
  }
}

}  // namespace
