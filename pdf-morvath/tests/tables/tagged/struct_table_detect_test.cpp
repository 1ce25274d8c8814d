#include "tables/tagged/struct_table_detect.h"

#include <gtest/gtest.h>

#include "tables/shared/cell_text.h"

#include <limits>
#include <string>
#include <vector>

namespace morvath::tables {
namespace {

TextItem item(std::string text, float x, float y, std::optional<std::int64_t> mcid, std::uint32_t page = 1) {
  TextItem out;
  out.text = std::move(text);
  out.x = x;
  out.y = y;
  out.width = 30;
  out.font_size = 10;
  out.mcid = mcid;
  out.page = page;
  return out;
}

structure::StructCell cell(std::vector<std::int64_t> mcids, std::uint32_t page = 1, bool header = false) {
  structure::StructCell out;
  for (const auto m : mcids) out.refs.push_back({m, page});
  out.is_header = header;
  return out;
}

TEST(StructTableDetect, PaddedTables) {
  // Row 1: A | B ; row 2: C | (empty) ; row 3 on page 2.
  std::vector<TextItem> items = {item("A", 100, 700, 1), item("B", 200, 700, 2), item("C", 100, 680, 3),
                                 item("tail", 100, 660, 4), item("A2", 300, 700, 5)};
  structure::StructTable table;
  table.rows = {{cell({1}, 1, true), cell({2}, 1, true)}, {cell({3}), cell({})}, {cell({9}, 2), cell({10}, 2)}};
  const auto found = detect_struct_tables(items, std::vector{table}, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cells, (CellRows{{"A", "B"}, {"C", ""}}));
  EXPECT_EQ(found[0].column_positions, (std::vector<float>{100, 200}));
  EXPECT_EQ(found[0].row_positions, (std::vector<float>{700, 680}));
  EXPECT_EQ(found[0].item_indices, (std::vector<std::size_t>{0, 1, 2}));
  // Page 2 holds one row only.
  EXPECT_TRUE(detect_struct_tables(items, std::vector{table}, 2).empty());
}

TEST(StructTableDetect, Rejections) {
  std::vector<TextItem> items = {item("A", 100, 700, 1), item("B", 200, 700, 2)};
  structure::StructTable one_column;
  one_column.rows = {{cell({1})}, {cell({2})}};
  structure::StructTable sparse;
  sparse.rows = {{cell({1}), cell({50}), cell({51}), cell({52})}, {cell({53}), cell({54}), cell({55}), cell({56})}};
  structure::StructTable wide;
  wide.rows = {std::vector<structure::StructCell>(max_struct_table_width + 1, cell({1})),
               std::vector<structure::StructCell>(2, cell({2}))};
  EXPECT_TRUE(detect_struct_tables(items, std::vector{one_column, sparse, wide}, 1).empty());
}

TEST(StructTableDetect, ItemsOfACellTopFirstThenLeftToRight) {
  std::vector<TextItem> items = {item("right", 150, 700, 1), item("left", 100, 700, 1), item("top", 300, 712, 1),
                                 item("B", 200, 700, 2), item("C", 100, 680, 3), item("D", 200, 680, 4)};
  structure::StructTable table;
  table.rows = {{cell({1}), cell({2})}, {cell({3}), cell({4})}};
  const auto found = detect_struct_tables(items, std::vector{table}, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cells[0][0], "top left right");
  EXPECT_EQ(found[0].column_positions[0], 100.0f);
  EXPECT_EQ(found[0].row_positions[0], 712.0f);
}

structure::StructTable three_column_table() {
  structure::StructTable table;
  table.rows = {{cell({1}), cell({2}), cell({3})}, {cell({4}), cell({}), cell({6})}};
  return table;
}

std::vector<TextItem> three_column_items() {
  return {item("a1", 100, 700, 1), item("b1", 200, 700, 2), item("c1", 300, 700, 3),
          item("a2", 100, 680, 4), item("c2", 300, 680, 6)};
}

TEST(StructTableDetect, UntaggedTitlesAboveBecomeTheHeader) {
  std::vector<TextItem> items = three_column_items();
  items.push_back(item("Name", 100, 720, std::nullopt));
  items.push_back(item("Kind", 200, 720, std::nullopt));
  items.push_back(item("Use", 300, 720, std::nullopt));
  items.push_back(item("first", 100, 735, std::nullopt));
  items.push_back(item("far right", 500, 720, std::nullopt));
  const auto found = detect_struct_tables(items, std::vector{three_column_table()}, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].cells, (CellRows{{"first Name", "Kind", "Use"}, {"a1", "b1", "c1"}, {"a2", "", "c2"}}));
  EXPECT_EQ(found[0].row_positions, (std::vector<float>{735, 700, 680}));
  EXPECT_EQ(found[0].item_indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(StructTableDetect, NoHeaderFromCaptionsOrSingleWordsOrTaggedHeaders) {
  {
    std::vector<TextItem> items = three_column_items();
    items.push_back(item("Caption", 100, 750, std::nullopt));
    items.push_back(item("text", 200, 750, std::nullopt));
    const auto found = detect_struct_tables(items, std::vector{three_column_table()}, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cells.size(), 2u);
  }
  {
    std::vector<TextItem> items = three_column_items();
    items.push_back(item("Word", 100, 720, std::nullopt));
    const auto found = detect_struct_tables(items, std::vector{three_column_table()}, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cells.size(), 2u);
  }
  {
    std::vector<TextItem> items = three_column_items();
    items.push_back(item("Name", 100, 720, std::nullopt));
    items.push_back(item("Kind", 200, 720, std::nullopt));
    items.push_back(item("Use", 300, 720, std::nullopt));
    structure::StructTable tagged = three_column_table();
    for (auto& c : tagged.rows[0]) c.is_header = true;
    const auto found = detect_struct_tables(items, std::vector{tagged}, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cells.size(), 2u);
  }
}

TEST(StructTableDetect, AlignCellsToColumns) {
  struct Case {
    std::vector<float> cells;
    std::vector<float> columns;
    std::vector<std::size_t> expected;
  } cases[] = {
      {{105, 290}, {100, 200, 300}, {0, 2}},
      {{150}, {100, 200}, {1}},
      {{1, 2, 3}, {100, 200, 300}, {0, 1, 2}},
      {{}, {100}, {}},
      {{5}, {}, {}},
      {{1, 2, 3, 4}, {100, 200}, {0, 1}},
      {{std::numeric_limits<float>::quiet_NaN()}, {100, 200}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(align_cells_to_columns(c.cells, c.columns), c.expected);
}

}  // namespace
}  // namespace morvath::tables

namespace morvath::tables {
namespace {

// The rows on a later page lie under an untagged repeat of the header.
TEST(StructTableDetect, RepeatedHeaderOnAContinuationPage) {
  structure::StructTable table;
  std::int64_t mcid = 0;
  std::vector<TextItem> items;
  for (std::uint32_t page = 1; page <= 2; ++page)
    for (int r = 0; r < 2; ++r) {
      structure::StructRow row;
      for (int c = 0; c < 3; ++c) {
        items.push_back(item("v" + std::to_string(mcid), 100.0f + 100.0f * c, 700.0f - 20.0f * r, mcid, page));
        row.push_back(cell({mcid++}, page));
      }
      table.rows.push_back(std::move(row));
    }
  for (const char* title : {"Lot", "Crates", "Weight"}) {
    const float x = 100.0f + 100.0f * static_cast<float>(items.size() % 3);
    items.push_back(item(title, x, 718, std::nullopt, 2));
  }
  const auto first = detect_struct_tables(items, std::vector{table}, 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].cells.size(), 2u);
  const auto next = detect_struct_tables(items, std::vector{table}, 2);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].cells, (CellRows{{"Lot", "Crates", "Weight"}, {"v6", "v7", "v8"}, {"v9", "v10", "v11"}}));
}

}  // namespace
}  // namespace morvath::tables
