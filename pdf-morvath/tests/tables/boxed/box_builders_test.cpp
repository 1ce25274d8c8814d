#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/heuristic_items.h"
#include "tables/boxed/box_grid.h"
#include "tables/boxed/cell_rect_tables.h"
#include "tables/boxed/rect_fallback.h"
#include "tables/boxed/uniform_box_tables.h"

namespace morvath::tables {
namespace {

using morvath::testing::word;

struct Stack {
  std::vector<NormRect> boxes;
  std::vector<TextItem> items;
};

// Row boxes of the given widths from x 100 down from y 700, 20 high, each
// with a name and a number in two columns.
Stack row_stack(const std::vector<float>& widths) {
  Stack s;
  for (std::size_t r = 0; r < widths.size(); ++r) {
    const float y = 700 - 20.0f * static_cast<float>(r + 1);
    s.boxes.push_back({100, y, widths[r], 20});
    s.items.push_back(word("Name" + std::to_string(r), 104, y + 6));
    s.items.push_back(word(std::to_string(r * 7), 204, y + 6));
  }
  return s;
}

TEST(UniformBoxTables, WideSimilarBoxesOnly) {
  struct Case {
    const char* what;
    std::vector<float> widths;
    bool table;
  };
  const Case cases[] = {
      {"two boxes", {300, 300}, false},
      {"three boxes", {300, 300, 300}, true},
      {"median width 200", {200, 200, 200, 200}, false},
      {"median width 200.5", {200.5f, 200.5f, 200.5f, 200.5f}, true},
      {"six of eight similar", {300, 300, 300, 300, 300, 300, 500, 500}, false},
      {"seven of eight similar", {300, 300, 300, 300, 300, 300, 300, 500}, true},
      {"ten percent off is similar", {300, 300, 330, 270}, true},
  };
  for (const Case& c : cases) {
    const Stack s = row_stack(c.widths);
    const auto table = table_from_uniform_boxes(s.items, s.boxes, 1);
    EXPECT_EQ(table.has_value(), c.table) << c.what;
    if (table) {
      ASSERT_EQ(table->cells.size(), c.widths.size()) << c.what;
      EXPECT_EQ(table->cells[1], (std::vector<std::string>{"Name1", "7"})) << c.what;
    }
  }
}

TEST(UniformBoxTables, SideLabelsBesideRunningTextAreProse) {
  const std::string sentence = "the words of a sentence run on";
  CellRows prose;
  for (int r = 0; r < 10; ++r) prose.push_back({r % 4 == 0 && r < 9 ? "Heading" : "", r < 8 ? sentence : ""});
  EXPECT_TRUE(is_two_column_prose(prose));
  CellRows labelled = prose;
  for (auto& row : labelled) row[0] = "Label";
  EXPECT_FALSE(is_two_column_prose(labelled));
  EXPECT_EQ(count_wordy_cells(prose, 1), 8u);
}

TEST(RectFallback, ContinuationRowsJoinTheRowAbove) {
  const CellRows grid{{"Name", "Qty", "Description"},
                      {"Bolt", "4", "Steel bolt for"},
                      {"", "", "the frame"},
                      {"Nut", "8", "Brass nut"},
                      {"Washer", "", ""}};
  const std::vector<float> rows{100, 80, 60, 40, 20, 0};
  const MergedRows merged = merge_continuation_rows(grid, rows, std::vector<float>{0, 50, 100, 300});
  EXPECT_EQ(merged.grid, (CellRows{{"Name", "Qty", "Description"},
                                   {"Bolt", "4", "Steel bolt for the frame"},
                                   {"Nut Washer", "8", "Brass nut"}}));
  EXPECT_EQ(merged.row_edges, (std::vector<float>{100, 80, 40, 0}));
  EXPECT_EQ(merged.continuations, 1u);
  // The widest column first: nothing merges.
  const MergedRows unchanged = merge_continuation_rows(grid, rows, std::vector<float>{0, 200, 250, 300});
  EXPECT_EQ(unchanged.grid, grid);
  EXPECT_EQ(unchanged.continuations, 0u);
}

TEST(RectFallback, PanelBehindATable) {
  // A shaded panel with a strip of thin boxes along its foot: too few box
  // lines, so the rows come from the text lines.
  std::vector<NormRect> boxes{{90, 560, 320, 150}};
  for (int i = 0; i < 5; ++i) boxes.push_back({90 + 60.0f * i, 560, 60, 1});
  std::vector<TextItem> items;
  const char* names[] = {"Ash", "Beech", "Cedar", "Elm"};
  for (int r = 0; r < 4; ++r) {
    const float y = 690 - 12.0f * r;
    items.push_back(word(names[r], 100, y));
    items.push_back(word(std::to_string(10 + r), 250, y));
  }
  const auto table = table_from_rect_fallback(items, boxes, 1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cells, (CellRows{{"Ash", "10"}, {"Beech", "11"}, {"Cedar", "12"}, {"Elm", "13"}}));
  // Five boxes never give a fallback table.
  boxes.pop_back();
  EXPECT_FALSE(table_from_rect_fallback(items, boxes, 1));
}

TEST(GroupUnion, PartsOfOneTableReadAsOne) {
  // Three parts of a four-column table, 10 points apart.
  std::vector<std::vector<NormRect>> groups;
  std::vector<TextItem> items;
  float top = 700;
  for (int part = 0; part < 3; ++part) {
    std::vector<NormRect>& g = groups.emplace_back();
    for (int r = 0; r < 5; ++r) {
      const float y = top - 20.0f * static_cast<float>(r + 1);
      for (int c = 0; c < 4; ++c) {
        g.push_back({100 + 80.0f * c, y, 80, 20});
        items.push_back(word("r" + std::to_string(part * 5 + r) + "c" + std::to_string(c), 104 + 80.0f * c, y + 6));
      }
    }
    top -= 110;
  }
  const auto table = table_from_group_union(items, groups, 1);
  ASSERT_TRUE(table);
  // Fifteen rows of text and the two thin bands between the parts.
  ASSERT_EQ(table->cells.size(), 17u);
  EXPECT_EQ(table->cells[0], (std::vector<std::string>{"r0c0", "r0c1", "r0c2", "r0c3"}));
  EXPECT_EQ(table->cells[5], (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(table->cells[16], (std::vector<std::string>{"r14c0", "r14c1", "r14c2", "r14c3"}));
  EXPECT_EQ(table->item_indices.size(), items.size());
  groups.pop_back();
  EXPECT_FALSE(table_from_group_union(items, groups, 1));
}

TEST(CellRectTables, GridLimitsAndCoverage) {
  auto grid = [](int cols, int rows) {
    Stack s;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        s.boxes.push_back({20 + 22.0f * c, 700 - 20.0f * (r + 1), 22, 20});
        s.items.push_back(word("x", 24 + 22.0f * c, 686 - 20.0f * r, 10, 5));
      }
    return s;
  };
  struct Case {
    const char* what;
    Stack page;
    bool table;
  };
  Stack one_column = grid(1, 5);
  Stack two_rows = grid(3, 2);
  Stack sparse = grid(5, 5);
  // Thin rules give the grid lines but no box spans a cell.
  sparse.boxes.clear();
  for (int c = 0; c <= 5; ++c) sparse.boxes.push_back({20 + 22.0f * c, 600, 1, 100});
  for (int r = 0; r <= 5; ++r) sparse.boxes.push_back({20, 600 + 20.0f * r, 1, 1});
  const Case cases[] = {
      {"25 columns", grid(25, 4), true},
      {"26 columns", grid(26, 4), false},
      {"one column", one_column, false},
      {"two rows", two_rows, false},
      {"under 30% covered", sparse, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table_from_cell_rects(c.page.items, c.page.boxes, 1).has_value(), c.table) << c.what;
}

}  // namespace
}  // namespace morvath::tables
