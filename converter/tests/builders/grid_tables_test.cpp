/*
 * Tests build_grid_table, which lays out rows of cells positioned by their right edges into a
 * Table. Columns come from the distinct edges of all rows, and each cell spans the columns its
 * edges enclose. Horizontal and vertical merge flags become col and row spans over covered slots.
 * The result carries either a max_expansion error or an optional block, which is empty when no row
 * has cells. The spans helper draws each row so cases compare layouts as strings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "builders/grid_tables.h"
#include "support/numbered.h"

namespace converter {
namespace {

using test_support::numbered;

std::vector<Block> para(std::string s) {
  Text t;
  t.text = std::move(s);
  return {Paragraph{{Inline{t}}}};
}

// right_edge places the cell: cells of different rows line up by this value, not by their index in
// the row.
GridCell cell(std::string text, std::int64_t edge) {
  GridCell c;
  c.blocks = para(std::move(text));
  c.right_edge = edge;
  return c;
}

GridRow row_of(std::vector<GridCell> cells, bool header = false) {
  GridRow r;
  r.cells = std::move(cells);
  r.is_header = header;
  return r;
}

// Unwraps the error layer, the optional block and the Table alternative; if any is missing, the
// test fails and an empty Table is returned.
Table build(std::vector<GridRow> rows) {
  auto r = build_grid_table(std::move(rows));
  EXPECT_TRUE(r);
  EXPECT_TRUE(r && r->has_value());
  if (!r || !r->has_value()) return {};
  return std::get<Table>(**r);
}

// Per row: "cs,rs" of each content cell and "c" for covered slots.
std::vector<std::string> spans(const Table& t) {
  std::vector<std::string> out;
  for (const TableRow& row : t.rows) {
    std::string s;
    for (const TableCell& c : row) {
      if (!s.empty()) s += ' ';
      s += c.covered ? std::string("c") : std::to_string(c.col_span) + "," + std::to_string(c.row_span);
    }
    out.push_back(s);
  }
  return out;
}

TEST(GridTables, ColumnsFromRightEdges) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int64_t>> edges;
    std::vector<std::string> expected;
  };
  // Edges within 10 units join: 2000/2005 and 4000/4003 give two columns. 2000 and 2011 give three
  // columns (2000, 2011, 4000), so row 0 draws "1,1 2,1 c" and row 1 draws "2,1 c 1,1". In the
  // interleaved case the columns are 2000, 3000, 4000 and 6000. Equal, decreasing or extreme edges
  // still give each cell one column.
  const Case cases[] = {
      {"edges within 10 units share a column", {{2000, 4000}, {2005, 4003}}, {"1,1 1,1", "1,1 1,1"}},
      {"11 units apart make two columns", {{2000, 4000}, {2011, 4000}}, {"1,1 2,1 c", "2,1 c 1,1"}},
      {"borders of different rows interleave", {{3000, 6000}, {2000, 4000, 6000}}, {"2,1 c 2,1 c", "1,1 2,1 c 1,1"}},
      {"equal borders still take a column each", {{5000, 5000, 5000}}, {"1,1 1,1 1,1"}},
      {"decreasing borders", {{4000, 1000}, {4000, 4001}}, {"1,1 1,1", "1,1 1,1"}},
      {"extreme borders", {{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                            std::numeric_limits<std::int64_t>::max()}},
       {"1,1 1,1 1,1"}},
  };
  for (const Case& c : cases) {
    std::vector<GridRow> rows;
    for (const auto& r : c.edges) {
      std::vector<GridCell> cells;
      for (std::int64_t e : r) cells.push_back(cell("x", e));
      rows.push_back(row_of(std::move(cells)));
    }
    EXPECT_EQ(spans(build(std::move(rows))), c.expected) << c.name;
  }
}

// hmerge_first opens a run that the following hmerge_continue cells join. The merged cell spans
// all four columns and holds every joined cell's blocks in order, so block 2 is "c".
TEST(GridTables, HorizontalMergeJoinsContent) {
  std::vector<GridCell> cells{cell("a", 1000), cell("b", 2000), cell("c", 3000), cell("d", 4000)};
  cells[0].hmerge_first = true;
  cells[1].hmerge_continue = true;
  cells[2].hmerge_continue = true;
  cells[3].hmerge_continue = true;
  std::vector<GridRow> rows{row_of({cell("1", 1000), cell("2", 2000), cell("3", 3000), cell("4", 4000)}),
                            row_of(std::move(cells))};
  const Table t = build(std::move(rows));
  EXPECT_EQ(spans(t)[1], "4,1 c c c");
  const auto& merged = t.rows[1][0].content;
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[2], para("c")[0]);
}

// A continuation flag with no open run is treated as an ordinary cell.
TEST(GridTables, ContinuationWithoutStartIsOrdinary) {
  std::vector<GridCell> cells{cell("a", 1000), cell("b", 2000)};
  cells[0].hmerge_continue = true;
  const Table t = build({row_of(std::move(cells))});
  EXPECT_EQ(spans(t), std::vector<std::string>{"1,1 1,1"});
}

TEST(GridTables, VerticalMerges) {
  // The left cells of three rows form a vertical merge, and the third row's right edge is the
  // parameter.
  auto rows_with = [](std::int64_t third_row_edge) {
    std::vector<GridRow> rows;
    for (int r = 0; r < 3; ++r) {
      GridCell left = cell(numbered("l", r), 1000);
      GridCell right = cell(numbered("r", r), r == 2 ? third_row_edge : 2000);
      if (r == 0) left.vmerge_first = true;
      if (r > 0) left.vmerge_continue = true;
      rows.push_back(row_of({left, right}));
    }
    return rows;
  };
  // Unlike a horizontal merge, the vertical merge keeps only the first cell's content, "l0", and
  // spans three rows.
  const Table merged = build(rows_with(2000));
  EXPECT_EQ(spans(merged), (std::vector<std::string>{"1,3 1,1", "c 1,1", "c 1,1"}));
  EXPECT_EQ(merged.rows[0][0].content, para("l0"));

  // The last continuation runs one column further than the merge above it.
  auto rows = rows_with(2000);
  // Row 2 now holds a single cell ending at 2000, two columns wide. Because its columns differ
  // from the merge above, the merge stops at two rows and this continuation becomes its own 2-wide
  // cell with "l2".
  rows[2].cells.pop_back();
  rows[2].cells[0].right_edge = 2000;
  const Table split = build(std::move(rows));
  EXPECT_EQ(spans(split), (std::vector<std::string>{"1,2 1,1", "c 1,1", "2,1 c"}));
  EXPECT_EQ(split.rows[2][0].content, para("l2"));
}

TEST(GridTables, ContinuationWithoutMergeAboveKeepsContent) {
  GridCell orphan = cell("kept", 1000);
  orphan.vmerge_continue = true;
  // A continuation under a cell that began no merge keeps its own content rather than vanishing.
  const Table t = build({row_of({cell("a", 1000)}), row_of({orphan})});
  EXPECT_EQ(t.rows[1][0].content, para("kept"));
}

TEST(GridTables, HeaderRows) {
  auto table = [](std::vector<bool> flags) {
    std::vector<GridRow> rows;
    for (std::size_t i = 0; i < flags.size(); ++i) {
      rows.push_back(row_of({cell(numbered("Name", i), 1000), cell(std::to_string(i), 2000)}, flags[i]));
    }
    return build(std::move(rows)).header_rows;
  };
  // Only a leading run of flagged rows counts as declared. A false first row therefore falls back
  // to inference from the cell contents, and a single flagged row keeps its one header row.
  EXPECT_EQ(table({true, true, false}), 2u);
  EXPECT_EQ(table({false, true, true}), 0u);  // inferred: a header cell holds a number
  EXPECT_EQ(table({true}), 1u);
}

TEST(GridTables, RowsWithoutCellsGiveNoBlock) {
  // Rows without cells, or no rows at all, succeed but produce no block.
  auto r = build_grid_table({GridRow{}, GridRow{}});
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->has_value());
  auto none = build_grid_table({});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}

TEST(GridTables, ExpansionLimitIsReturned) {
  // One very wide column layout and a cell merged down through many rows.
  std::vector<GridRow> rows;
  std::vector<GridCell> wide;
  // 2100 columns from edges 100 apart, then one cell spanning all of them merged down through 2001
  // rows. That is about 2100 × 2001 ≈ 4.2 million slots, over the budget, so the whole build
  // returns the error.
  for (int i = 1; i <= 2100; ++i) wide.push_back(cell("", i * 100));
  rows.push_back(row_of(std::move(wide)));
  GridCell top = cell("top", 2100 * 100);
  top.vmerge_first = true;
  rows.push_back(row_of({top}));
  for (int r = 0; r < 2000; ++r) {
    GridCell down = cell("", 2100 * 100);
    down.vmerge_continue = true;
    rows.push_back(row_of({down}));
  }
  auto result = build_grid_table(std::move(rows));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), ConvertError::resource_limit("max_expansion", "table span expansion exceeds the content budget"));
}

}  // namespace
}  // namespace converter
