#include "markdown/page_table_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/assemble_markdown.h"
#include "markdown/region_grid_table.h"
#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_item;

TextItem tagged(std::string text, float x, float y, std::int64_t mcid, std::uint32_t page = 1) {
  TextItem i = md_item(std::move(text), x, y, 40, page);
  i.mcid = mcid;
  return i;
}

structure::StructCell cell(std::int64_t mcid, std::uint32_t page = 1) {
  structure::StructCell c;
  c.refs.push_back({mcid, page});
  return c;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

MarkdownOptions options() {
  MarkdownOptions o;
  o.drop_page_number_lines = false;
  return o;
}

// A tagged table of three rows on each of pages 1 and 2, nothing else on
// them: one pipe table, each cell once.
TEST(PageTablePasses, TaggedTableOverTwoPagesIsOneTable) {
  std::vector<TextItem> items;
  MarkdownContext context;
  context.page_count = 2;
  structure::StructTable table;
  std::int64_t mcid = 0;
  const char* cells[2][3][2] = {{{"Name", "Amount"}, {"Apples", "12"}, {"Pears", "7"}},
                                {{"Name", "Amount"}, {"Plums", "30"}, {"Figs", "4"}}};
  for (std::uint32_t page = 1; page <= 2; ++page)
    for (int r = 0; r < 3; ++r) {
      structure::StructRow row;
      for (int c = 0; c < 2; ++c) {
        items.push_back(tagged(cells[page - 1][r][c], 100.0f + 150.0f * c, 700.0f - 20.0f * r, mcid, page));
        row.push_back(cell(mcid++, page));
      }
      table.rows.push_back(std::move(row));
    }
  context.struct_tables.push_back(table);
  const std::string md = assemble_pdf_markdown(items, options(), {}, {}, context);
  EXPECT_TRUE(has(md, "| Name | Amount |\n| --- | --- |\n| Apples | 12 |\n| Pears | 7 |\n| Plums | 30 |\n| Figs | 4 |\n")) << md;
  EXPECT_EQ(count(md, "Name"), 1u) << md;
  EXPECT_EQ(count(md, "Plums"), 1u) << md;
}

// A table taking less than half of its column's items is left to the text.
TEST(PageTablePasses, TaggedTableShareOfTheGroup) {
  for (const int prose : {4, 5}) {
    std::vector<TextItem> items;
    structure::StructTable table;
    for (int r = 0; r < 2; ++r) {
      structure::StructRow row;
      for (int c = 0; c < 2; ++c) {
        const auto id = static_cast<std::int64_t>(r * 2 + c);
        items.push_back(tagged("cell" + std::to_string(id), 100.0f + 150.0f * c, 700.0f - 20.0f * r, id));
        row.push_back(cell(id));
      }
      table.rows.push_back(std::move(row));
    }
    for (int p = 0; p < prose; ++p)
      items.push_back(md_item("Line of prose " + std::to_string(p), 100, 500.0f - 14.0f * p, 200));
    MarkdownContext context;
    context.page_count = 1;
    context.struct_tables.push_back(table);
    const std::string md = assemble_pdf_markdown(items, options(), {}, {}, context);
    EXPECT_EQ(has(md, "| cell0 | cell1 |"), prose == 4) << md;
    EXPECT_EQ(count(md, "cell3"), 1u) << md;
  }
}

tables::RectRegion box_region(std::vector<float> lefts, float bottom, float top) {
  tables::RectRegion region;
  for (const float x : lefts) region.rects.push_back({x, bottom, 15, top - bottom});
  region.bottom = bottom;
  region.top = top;
  region.left = lefts.front();
  region.right = lefts.back() + 15;
  return region;
}

TEST(RegionGridTable, Grid) {
  const tables::RectRegion four = box_region({100, 120, 140, 160}, 600, 700);
  std::vector<TextItem> items = {md_item("1 2 3 4 5", 100, 650, 100)};
  EXPECT_FALSE(region_grid_table(four, items));

  // Gap of 60 between 140 and 200 is filled with 160 and 180.
  const tables::RectRegion region = box_region({100, 120, 140, 200, 220}, 600, 700);
  items = {md_item("1 2 3 4 5 6 7", 100, 650, 140), md_item("12 7 3", 140, 630, 60),
           md_item("Label 5", 100, 610, 40), md_item("far", 400, 650, 10), md_item("12 ~~~ 13", 220, 630, 10)};
  const auto found = region_grid_table(region, items);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->table.column_positions, (std::vector<float>{100, 120, 140, 160, 180, 200, 220}));
  EXPECT_EQ(found->table.row_positions, (std::vector<float>{650, 630, 610}));
  EXPECT_EQ(found->table.cells[0], (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(found->table.cells[1], (std::vector<std::string>{"", "", "12", "7", "3", "", "12"}));
  EXPECT_EQ(found->table.cells[2][0], "Label 5");
  EXPECT_EQ(found->region_items, (std::vector<std::size_t>{0, 1, 2, 4}));
  EXPECT_EQ(found->table.item_indices, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(RegionGridTable, RowsNumbersAndRejection) {
  const tables::RectRegion region = box_region({100, 120, 140, 160, 180}, 600, 700);
  // 95.5 joins the row of 100; "1 2 x" puts x beside 2.
  std::vector<TextItem> items = {md_item("1 2 3 4 5", 100, 700, 100), md_item("6", 100, 695.5f, 10),
                                 md_item("1 2 x", 120, 691, 30)};
  const auto found = region_grid_table(region, items);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->table.row_positions, (std::vector<float>{700, 691}));
  EXPECT_EQ(found->table.cells[0][0], "1 6");
  EXPECT_EQ(found->table.cells[1][1], "1");
  EXPECT_EQ(found->table.cells[1][2], "2 x");
  // The fullest row has four filled cells.
  items = {md_item("1 2 3 4", 100, 700, 80)};
  EXPECT_FALSE(region_grid_table(region, items));
}

// A long run of numbers split one word per piece: every word lands in the
// grid once, each column starting with its own number.
TEST(RegionGridTable, LongRunOfNumbers) {
  const tables::RectRegion region = box_region({100, 120, 140, 160, 180}, 600, 700);
  std::string run;
  for (int i = 0; i < 20000; ++i) run += std::to_string(i % 1000) + " ";
  run += "words after";
  const auto found = region_grid_table(region, std::vector<TextItem>{md_item(run, 100, 650, 100)});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->table.cells.size(), 1u);
  const std::vector<std::string>& row = found->table.cells[0];
  ASSERT_EQ(row.size(), 5u);
  for (std::size_t c = 0; c < row.size(); ++c) EXPECT_TRUE(row[c].starts_with(std::to_string(c) + " ")) << c;
  std::size_t words = 0;
  for (const std::string& cell : row) words += count(cell, " ") + (cell.empty() ? 0 : 1);
  EXPECT_EQ(words, 20002u);
}

// Overlapping regions would hand the same items to two tables.
TEST(PageTablePasses, OverlappingRegionsWriteTheTextOnce) {
  std::vector<TextItem> items;
  std::vector<std::size_t> indices;
  for (int r = 0; r < 3; ++r) {
    items.push_back(md_item("1 2 3 4 5", 100, 700.0f - 20.0f * r, 100));
    indices.push_back(items.size() - 1);
  }
  const tables::RectRegion region = box_region({100, 120, 140, 160, 180}, 640, 710);
  RuledTableDetectors detectors;
  detectors.rect_tables = [&](const std::vector<TextItem>&, const std::vector<PdfRect>&, std::uint32_t) {
    RectTableResult result;
    result.regions = {region, region};
    return result;
  };
  PageTableInput input;
  input.page = 1;
  input.page_items = items;
  input.page_item_indices = indices;
  input.text_items = items;
  input.body_font_size = 10;
  std::set<std::size_t> consumed;
  PageBlocks blocks;
  run_page_table_passes(input, detectors, consumed, blocks);
  ASSERT_EQ(blocks[1].size(), 1u);
  EXPECT_EQ(blocks[1][0].markdown, "| 1 | 2 | 3 | 4 | 5 |\n| --- | --- | --- | --- | --- |\n| 1 | 2 | 3 | 4 | 5 |\n| 1 | 2 | 3 | 4 | 5 |\n");
  EXPECT_EQ(consumed, (std::set<std::size_t>{0, 1, 2}));
  EXPECT_EQ(blocks[1][0].y, 700.0f);
  EXPECT_EQ(blocks[1][0].x, 100.0f);
}

TEST(PageTablePasses, ColumnGroupsAndBoxes) {
  std::vector<TextItem> items = {md_item("left", 100, 700, 40), md_item("edge", 299, 700, 40),
                                 md_item("right", 320, 700, 40), md_item("outside", 700, 700, 40)};
  const std::vector<std::pair<float, float>> ranges = {{90, 300}, {300, 500}};
  const std::vector<PdfRect> rects = {{100, 0, 50, 10, 1}, {150, 0, -50, 10, 1}, {0, 0, 600, 10, 1}, {290, 0, 40, 10, 1}};
  PageTableInput input;
  input.page_items = items;
  input.column_ranges = ranges;
  input.page_rects = rects;
  const std::vector<ColumnGroup> groups = build_column_groups(input);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].page_indices, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(groups[1].page_indices, (std::vector<std::size_t>{1, 2}));
  // Narrow boxes, a turned-round one; the page-wide box belongs to neither;
  // the box across the split to both (narrow beside either column).
  EXPECT_EQ(groups[0].rects.size(), 3u);
  EXPECT_EQ(groups[1].rects.size(), 1u);
}

// A table across both columns of a two-column page, prose above and below
// it: one table of all its columns, not one per column group, and the
// prose stays out of it.
TEST(PageTablePasses, TableAcrossTheColumnGapIsOneTable) {
  const std::vector<std::vector<std::string>> rows = {{"", "NHG", "STRING", "SESat", "Cluster"},
                                                      {"Bandwidth", "2n", "n+1", "O(n)", "n+2"},
                                                      {"Control pulses", "1", "2", "4", "2"},
                                                      {"Robots", "10", "19", "100", "18"},
                                                      {"Reconfigurable", "YES", "NO", "NO", "YES"},
                                                      {"Assembly", "YES", "NO", "NO", "YES"}};
  const float xs[] = {60, 170, 250, 350, 450};
  std::vector<TextItem> items;
  const auto prose = [&](float top) {
    const char* const left[] = {"the paper is structured as follows and", "then we show how the robots can be",
                                "moved as a group by pulses of the"};
    const char* const right[] = {"global voltage that every one of them", "receives and the results of the work",
                                 "show a steady gain over the old one"};
    for (int line = 0; line < 3; ++line) {
      items.push_back(md_item(left[line], 54, top - 12.0f * line, 239));
      items.push_back(md_item(right[line], 316, top - 12.0f * line, 239));
    }
  };
  prose(700);
  const std::size_t table_first = items.size();
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        items.push_back(md_item(rows[r][c], xs[c], 560.0f - 14.0f * static_cast<float>(r),
                                5.0f * static_cast<float>(rows[r][c].size())));
  const std::size_t table_end = items.size();
  prose(400);
  std::vector<std::size_t> indices(items.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  const std::vector<std::pair<float, float>> ranges = {{50, 300}, {310, 560}};
  PageTableInput input;
  input.page = 1;
  input.page_items = items;
  input.page_item_indices = indices;
  input.text_items = items;
  input.column_ranges = ranges;
  input.body_font_size = 10;
  input.page_text_width = 500;
  std::set<std::size_t> consumed;
  PageBlocks blocks;
  run_page_table_passes(input, RuledTableDetectors{}, consumed, blocks);
  ASSERT_EQ(blocks[1].size(), 1u);
  EXPECT_EQ(blocks[1][0].markdown,
            "|  | NHG | STRING | SESat | Cluster |\n| --- | --- | --- | --- | --- |\n"
            "| Bandwidth | 2n | n+1 | O(n) | n+2 |\n| Control pulses | 1 | 2 | 4 | 2 |\n"
            "| Robots | 10 | 19 | 100 | 18 |\n| Reconfigurable | YES | NO | NO | YES |\n"
            "| Assembly | YES | NO | NO | YES |\n");
  std::set<std::size_t> table_items;
  for (std::size_t i = table_first; i < table_end; ++i) table_items.insert(i);
  EXPECT_EQ(consumed, table_items);
}

}  // namespace
}  // namespace morvath::markdown
