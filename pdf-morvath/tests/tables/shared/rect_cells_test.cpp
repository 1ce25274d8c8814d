#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tables/heuristic_items.h"
#include "tables/shared/rect_cells.h"

namespace morvath::tables {
namespace {

using morvath::testing::word;

// Two columns [100, 200) and [200, 300); two rows [680, 700] and [660, 680].
const std::vector<float> kCols{100, 200, 300};
const std::vector<float> kRows{700, 680, 660};

TEST(FillTableCells, PlacesEachItemInTheFirstCellThatTakesIt) {
  struct Case {
    const char* what;
    TextItem item;
    bool placed;
    std::size_t row, column;
  };
  TextItem other_page = word("x", 120, 690, 10, 10);
  other_page.page = 2;
  const Case cases[] = {
      {"centre 1 past the shared edge stays left", word("x", 196, 690, 10, 10), true, 0, 0},
      {"centre 3 past the shared edge goes right", word("x", 198, 690, 10, 10), true, 0, 1},
      {"baseline 1 above the top", word("x", 120, 701, 10, 10), true, 0, 0},
      {"baseline 3 above the top", word("x", 120, 703, 10, 10), false, 0, 0},
      {"baseline on the shared edge goes up", word("x", 120, 679, 10, 10), true, 0, 0},
      {"other page", other_page, false, 0, 0},
      {"NaN baseline", word("x", 120, std::numeric_limits<float>::quiet_NaN(), 10, 10), false, 0, 0},
      {"infinite left edge", word("x", -std::numeric_limits<float>::infinity(), 690, 10, 10), false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<TextItem> items{c.item};
    const FilledCells filled = fill_table_cells(items, kCols, kRows, 1);
    ASSERT_EQ(filled.cells.size(), 2u);
    ASSERT_EQ(filled.cells[0].size(), 2u);
    EXPECT_EQ(filled.item_indices.size(), c.placed ? 1u : 0u) << c.what;
    if (c.placed) { EXPECT_EQ(filled.cells[c.row][c.column], "x") << c.what; }
  }
}

TEST(FillTableCells, JoinsTextUpperLineFirstAndTightensBrackets) {
  struct Case {
    std::vector<TextItem> items;
    std::string text;
  };
  const Case cases[] = {
      {{word("(", 110, 690, 10, 4), word("a", 116, 690, 10, 4), word(")", 122, 690, 10, 4)}, "(a)"},
      {{word("(note)", 150, 690, 10, 20), word("word", 110, 690, 10, 20)}, "word (note)"},
      {{word("lower", 110, 684, 10, 20), word("upper", 110, 694, 10, 20)}, "upper lower"},
      {{word("  ", 110, 690, 10, 10), word("\t", 130, 690, 10, 10)}, ""},
  };
  for (const Case& c : cases) {
    const FilledCells filled = fill_table_cells(c.items, kCols, kRows, 1);
    EXPECT_EQ(filled.cells[0][0], c.text);
    // Blank items are still reported as placed.
    EXPECT_EQ(filled.item_indices.size(), c.items.size());
  }
}

TEST(FillTableCells, UnsortedOrNanEdgesNeverPlaceOutsideTheirBands) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<TextItem> items{word("a", 120, 690, 10, 10), word("b", 220, 690, 10, 10)};
  // A NaN edge closes the band beside it.
  const FilledCells with_nan = fill_table_cells(items, std::vector<float>{100, 200, nan}, kRows, 1);
  EXPECT_EQ(with_nan.cells[0][0], "a");
  EXPECT_EQ(with_nan.item_indices, (std::vector<std::size_t>{0}));
  // Edges out of order are searched one by one.
  const FilledCells unsorted = fill_table_cells(items, std::vector<float>{300, 200, 100}, kRows, 1);
  EXPECT_TRUE(unsorted.item_indices.empty());
}

TEST(GridFunctions, CountsTrimAndSelect) {
  const CellRows grid{{"", "a", " ", ""}, {"", "", "b", ""}, {"", "", "", ""}};
  EXPECT_EQ(count_content_rows(grid), 2u);
  EXPECT_EQ(count_nonempty_cells(grid), 2u);
  EXPECT_EQ(first_nonempty_column(grid, 0, 4), 1u);
  EXPECT_EQ(last_nonempty_column(grid, 0, 4), 2u);
  EXPECT_FALSE(first_nonempty_column(grid, 3, 4));
  EXPECT_FALSE(column_has_content(grid, 0));
  EXPECT_EQ(longest_cell_len(grid), 1u);
  EXPECT_FALSE(longest_cell_len(CellRows{}));
  EXPECT_EQ(select_columns(grid, 1, 2), (CellRows{{"a", " "}, {"", "b"}, {"", ""}}));
}

}  // namespace
}  // namespace morvath::tables
