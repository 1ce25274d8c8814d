// Sheet cells to a table: extent, hidden rows and columns, merges,
// checkboxes and the workbook's grid budget.
#include <gtest/gtest.h>

#include <string>

#include "formats/sheets/grid/hidden_indexes.h"
#include "formats/sheets/grid/sheet_to_table.h"
#include "model/inlines.h"

namespace converter {
namespace {

std::uint64_t text_bytes = 0;

void put(SheetCells& cells, std::uint32_t row, std::uint32_t col, std::string text) {
  ASSERT_TRUE(sheet_put_cell(cells, row, col, std::move(text), text_bytes));
}

// Each slot as text: its plain text, "^" for covered, spans as "{c,r}".
std::vector<std::vector<std::string>> shape(const Table& table) {
  std::vector<std::vector<std::string>> out;
  for (const TableRow& row : table.rows) {
    auto& r = out.emplace_back();
    for (const TableCell& cell : row) {
      if (cell.covered) {
        r.push_back("^");
        continue;
      }
      std::string text;
      for (const Block& b : cell.content) {
        if (const auto* p = std::get_if<Paragraph>(&b.variant())) text += inlines_plain_text(p->content);
      }
      if (cell.col_span > 1 || cell.row_span > 1) {
        text += "{" + std::to_string(cell.col_span) + "," + std::to_string(cell.row_span) + "}";
      }
      r.push_back(text);
    }
  }
  return out;
}

using Shape = std::vector<std::vector<std::string>>;

Shape table_of(SheetCells cells) {
  std::uint64_t slots = 0;
  auto table = sheet_to_table(std::move(cells), slots);
  EXPECT_TRUE(table);
  if (!table || !*table) return {};
  return shape(**table);
}

TEST(SheetGrid, ExtentStartsAtTheFirstContent) {
  SheetCells cells;
  put(cells, 1, 1, "b2");
  put(cells, 4, 3, "d5");
  EXPECT_EQ(table_of(std::move(cells)),
            (Shape{{"b2", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", "d5"}}));
}

TEST(SheetGrid, HiddenRowsAndColumnsLeaveTheTable) {
  SheetCells cells;
  for (std::uint32_t c = 0; c < 7; ++c) {
    put(cells, 0, c, "r0c" + std::to_string(c));
    put(cells, 2, c, "x");
  }
  put(cells, 1, 0, "hidden row");
  cells.hidden_rows.insert(1);
  cells.hidden_columns = {{3, 5}, {4, 4}, {1, 1}, {9, 2}};
  EXPECT_EQ(table_of(std::move(cells)), (Shape{{"r0c0", "r0c2", "r0c6"}, {"x", "x", "x"}}));
}

TEST(SheetGrid, MergesBecomeSpans) {
  struct Case {
    const char* what;
    std::vector<MergedRange> ranges;
    std::vector<std::uint32_t> hidden_rows;
    Shape expected;
  };
  const std::vector<Case> cases = {
      {"row merge", {{0, 0, 0, 2}}, {}, {{"A1{3,1}", "^", "^"}, {"A2", "B2", "C2"}}},
      {"block merge with hidden top row", {{0, 0, 1, 1}}, {0}, {{"A1{2,1}", "^", "C2"}}},
      {"reversed range dropped", {{1, 1, 0, 0}}, {}, {{"A1", "B1", "C1"}, {"A2", "B2", "C2"}}},
      {"outside the extent", {{5, 5, 6, 6}}, {}, {{"A1", "B1", "C1"}, {"A2", "B2", "C2"}}},
      {"overlapping enlarges", {{1, 2, 2, 3}}, {},
       // the last row holds only covered slots and is dropped; the span is clamped
       {{"A1", "B1", "C1", ""}, {"A2", "B2", "C2{2,1}", "^"}}},
      {"one visible position left", {{0, 0, 1, 0}}, {1}, {{"A1", "B1", "C1"}}},
  };
  for (const Case& c : cases) {
    SheetCells cells;
    for (std::uint32_t r = 0; r < 2; ++r) {
      for (std::uint32_t col = 0; col < 3; ++col) {
        put(cells, r, col, std::string(1, static_cast<char>('A' + col)) + std::to_string(r + 1));
      }
    }
    cells.merged_ranges = c.ranges;
    for (auto r : c.hidden_rows) cells.hidden_rows.insert(r);
    EXPECT_EQ(table_of(std::move(cells)), c.expected) << c.what;
  }
}

TEST(SheetGrid, CheckboxesJoinTheirCell) {
  SheetCells cells;
  put(cells, 0, 0, "Agree");
  cells.checkboxes[CellPos{0, 0}] = {{"Yes", true}, {"", false}};
  cells.checkboxes[CellPos{1048576, 0}] = {{"far", true}};
  cells.checkboxes[CellPos{0, 16384}] = {{"far", true}};
  put(cells, 1, 0, "plain");
  std::uint64_t slots = 0;
  auto table = sheet_to_table(std::move(cells), slots);
  ASSERT_TRUE(table && *table);
  const auto& para = std::get<Paragraph>((*table)->rows[0][0].content.at(0).variant());
  const std::vector<Inline> expected = {Text{"Agree"}, Text{" "}, Checkbox{true}, Text{" Yes"}, Text{" "},
                                        Checkbox{false}};
  EXPECT_EQ(para.content, expected);
  EXPECT_EQ((*table)->rows.size(), 2u);
  EXPECT_EQ((*table)->rows[0].size(), 1u);
}

TEST(SheetGrid, NothingVisibleGivesNoTable) {
  std::uint64_t slots = 0;
  auto empty = sheet_to_table(SheetCells{}, slots);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(*empty);

  SheetCells hidden;
  put(hidden, 0, 2, "x");
  hidden.hidden_columns = {{2, 2}};
  auto none = sheet_to_table(std::move(hidden), slots);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  SheetCells blank;
  put(blank, 0, 0, "   ");
  auto blank_table = sheet_to_table(std::move(blank), slots);
  ASSERT_TRUE(blank_table);
  EXPECT_FALSE(*blank_table);
}

TEST(SheetGrid, EmptyTextKeepsTheEarlierOne) {
  SheetCells cells;
  put(cells, 0, 0, "kept");
  put(cells, 0, 0, "");
  EXPECT_EQ(cells.cell_texts.at(CellPos{0, 0}).view(), "kept");
}

TEST(SheetGrid, StoringOrderDoesNotChangeTheTable) {
  // Puts as (row, col, text); the table is that of the last text at each
  // position, whatever order the reader stored them in.
  struct Put {
    std::uint32_t row, col;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Put> puts;
    std::size_t positions;
    Shape expected;
  };
  const std::vector<Case> cases = {
      {"in order", {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}}, 3, {{"a", "b"}, {"c", ""}}},
      {"reversed", {{1, 0, "c"}, {0, 1, "b"}, {0, 0, "a"}}, 3, {{"a", "b"}, {"c", ""}}},
      {"replaced at once", {{0, 0, "old"}, {0, 0, "new"}, {0, 1, "b"}}, 2, {{"new", "b"}}},
      {"replaced later", {{0, 0, "old"}, {0, 1, "b"}, {1, 1, "d"}, {0, 0, "new"}}, 3, {{"new", "b"}, {"", "d"}}},
      {"replaced twice out of order", {{1, 1, "x"}, {0, 0, "a"}, {1, 1, "y"}, {0, 0, "b"}, {1, 1, "z"}}, 2,
       {{"b", ""}, {"", "z"}}},
  };
  for (const Case& c : cases) {
    SheetCells cells;
    for (const Put& p : c.puts) put(cells, p.row, p.col, p.text);
    EXPECT_EQ(cells.cell_texts.size(), c.positions) << c.what;
    EXPECT_EQ(table_of(std::move(cells)), c.expected) << c.what;
  }
}

TEST(SheetGrid, ManyCellsInAnyOrderKeepTheirPlaces) {
  // Enough cells for the list to hold several runs, with hidden rows
  // between: stored in order, or backwards and then overwritten in every
  // third row.
  constexpr std::uint32_t rows = 3000;
  for (bool backwards : {false, true}) {
    SheetCells cells;
    for (std::uint32_t i = 0; i < rows; ++i) {
      const std::uint32_t r = backwards ? rows - 1 - i : i;
      put(cells, r, r % 3, "v" + std::to_string(r));
    }
    if (backwards) {
      for (std::uint32_t r = 0; r < rows; r += 3) put(cells, r, 0, "w" + std::to_string(r));
    }
    for (std::uint32_t r = 1; r < rows; r += 10) cells.hidden_rows.insert(r);
    EXPECT_EQ(cells.cell_texts.size(), rows);
    EXPECT_EQ(cells.cell_texts.at(CellPos{2997, 0}).view(), backwards ? "w2997" : "v2997");
    EXPECT_FALSE(cells.cell_texts.contains(CellPos{2997, 1}));
    const Shape table = table_of(std::move(cells));
    ASSERT_EQ(table.size(), rows - rows / 10) << backwards;
    std::size_t i = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
      if (r % 10 == 1) continue;
      Shape::value_type expected(3);
      expected[r % 3] = (backwards && r % 3 == 0 ? "w" : "v") + std::to_string(r);
      EXPECT_EQ(table[i++], expected) << r;
    }
  }
}

TEST(SheetGrid, SparseWideSheetKeepsEveryPosition) {
  // Few cells spread over 1,000,000 positions, with a merge, a checkbox and
  // a hidden column: every position is a cell of the table, the contents in
  // their places.
  SheetCells cells;
  put(cells, 0, 0, "first");
  put(cells, 499, 500, "middle");
  put(cells, 499, 700, "hidden");
  put(cells, 999, 999, "last");
  cells.checkboxes[CellPos{499, 501}] = {{"box", true}};
  cells.merged_ranges = {{500, 5, 501, 6}};
  cells.hidden_columns = {{700, 700}};
  std::uint64_t slots = 0;
  auto table = sheet_to_table(std::move(cells), slots);
  ASSERT_TRUE(table && *table);
  EXPECT_EQ(slots, 1000u * 999u);
  const auto& rows = (*table)->rows;
  ASSERT_EQ(rows.size(), 1000u);
  for (const TableRow& row : rows) ASSERT_EQ(row.size(), 999u);
  const auto text_at = [&](std::size_t r, std::size_t c) {
    Table one;
    one.rows.push_back(TableRow{rows[r][c]});
    return shape(one).at(0).at(0);
  };
  EXPECT_EQ(text_at(0, 0), "first");
  EXPECT_EQ(text_at(499, 500), "middle");
  EXPECT_EQ(text_at(499, 501), "[x] box");
  EXPECT_EQ(text_at(499, 699), "");
  EXPECT_EQ(text_at(499, 700), "");
  EXPECT_EQ(text_at(999, 998), "last");
  EXPECT_EQ(text_at(500, 5), "{2,2}");
  EXPECT_TRUE(rows[500][6].covered);
  EXPECT_TRUE(rows[501][5].covered);
  EXPECT_TRUE(rows[501][6].covered);
  std::size_t shown = 0;
  for (const TableRow& row : rows) {
    for (const TableCell& cell : row) shown += !cell.content.empty();
  }
  EXPECT_EQ(shown, 4u);
}

TEST(SheetGrid, WorkbookGridBudgetCoversAllSheets) {
  // Earlier sheets of the workbook have charged 2,000,000 positions; a sheet
  // of 2,000 by 1,000 reaches the limit itself, which is allowed, and one
  // more position is not.
  std::uint64_t slots = 2000000;
  SheetCells big;
  put(big, 0, 0, "a");
  put(big, 1999, 999, "z");
  ASSERT_TRUE(sheet_to_table(std::move(big), slots));
  EXPECT_EQ(slots, 4000000u);
  SheetCells one;
  put(one, 5, 5, "x");
  auto table = sheet_to_table(std::move(one), slots);
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error(),
            ConvertError::resource_limit("max_grid_slots", "workbook extent covers 4000001 grid positions"));

  // The charge comes before anything is listed: a sheet far over the limit
  // fails at once.
  std::uint64_t fresh = 0;
  SheetCells huge;
  put(huge, 0, 0, "a");
  put(huge, 1048575, 16383, "z");
  auto refused = sheet_to_table(std::move(huge), fresh);
  ASSERT_FALSE(refused);
  EXPECT_EQ(fresh, 1048576ull * 16384ull);
}

TEST(SheetGrid, WideHiddenRangesCostNothingPerIndex) {
  SheetCells cells;
  put(cells, 0, 0, "a");
  put(cells, 1001, 16383, "z");
  put(cells, 500, 7, "hidden");
  cells.hidden_columns = {{1, 16382}};
  for (std::uint32_t r = 1; r <= 1000; ++r) cells.hidden_rows.insert(r);
  std::uint64_t slots = 0;
  auto table = sheet_to_table(std::move(cells), slots);
  ASSERT_TRUE(table && *table);
  EXPECT_EQ(shape(**table), (Shape{{"a", ""}, {"", "z"}}));
  EXPECT_EQ(slots, 4u);
}

TEST(SheetGrid, MergeExpansionIsBounded) {
  SheetCells cells;
  put(cells, 0, 0, "a");
  cells.merged_ranges = {{0, 0, 1999, 999}, {0, 0, 1999, 999}, {0, 0, 1999, 999}};
  std::uint64_t slots = 0;
  auto table = sheet_to_table(std::move(cells), slots);
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error().get_if<errors::ResourceLimit>()->detail, "merge region expansion exceeds the content budget");
}

TEST(SheetGrid, HiddenIndexesAnswerByInterval) {
  const HiddenIndexes hidden({{5, 9}, {7, 12}, {20, 20}, {4294967290u, 4294967295u}, {3, 1}});
  EXPECT_TRUE(hidden.hidden(5));
  EXPECT_TRUE(hidden.hidden(12));
  EXPECT_FALSE(hidden.hidden(13));
  EXPECT_FALSE(hidden.hidden(2));
  std::uint32_t next = 0;
  ASSERT_TRUE(hidden.first_visible_from(6, next));
  EXPECT_EQ(next, 13u);
  EXPECT_FALSE(hidden.first_visible_from(4294967291u, next));
  EXPECT_EQ(hidden.visible_count(0, 25), 26u - 9u);
  EXPECT_EQ(hidden.visible_list(4, 22), (std::vector<std::uint32_t>{4, 13, 14, 15, 16, 17, 18, 19, 21, 22}));
  EXPECT_EQ(hidden.visible_count(4294967280u, 4294967295u), 10u);
}

// A text cell is one paragraph of one plain text with no span, whether or
// not a merged range shares its row; positions a range covers stay covered.
TEST(SheetGrid, TextCellsHaveOneParagraphOfOneText) {
  struct Case {
    const char* what;
    std::vector<MergedRange> ranges;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hidden_columns;
    std::size_t row, col;  // table position of the "x" cell
  };
  const Case cases[] = {
      {"no range", {}, {}, 1, 2},
      {"range in another row", {{0, 0, 0, 1}}, {}, 1, 2},
      {"range earlier in the row", {{1, 0, 1, 1}}, {}, 1, 2},
      {"range spanning rows beside it", {{0, 0, 2, 1}}, {}, 1, 2},
      {"hidden column before it", {{0, 0, 0, 1}}, {{1, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    SheetCells cells;
    put(cells, 0, 0, "a");
    put(cells, 1, 2, "x");
    put(cells, 2, 3, "z");
    cells.merged_ranges = c.ranges;
    cells.hidden_columns = c.hidden_columns;
    std::uint64_t slots = 0;
    auto table = sheet_to_table(std::move(cells), slots);
    ASSERT_TRUE(table && *table) << c.what;
    const auto& rows = (*table)->rows;
    ASSERT_LT(c.row, rows.size()) << c.what;
    ASSERT_LT(c.col, rows[c.row].size()) << c.what;
    TableCell expected;
    std::vector<Inline> text;
    text.push_back(Text{"x"});
    expected.content.push_back(Paragraph{std::move(text)});
    EXPECT_EQ(rows[c.row][c.col], expected) << c.what;
    EXPECT_EQ(rows[c.row][c.col].content.capacity(), 1u) << c.what;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].size(), rows[0].size()) << c.what << " row " << r;
    }
    if (c.hidden_columns.empty()) {
      for (const MergedRange& m : c.ranges) EXPECT_TRUE(rows[m.first_row][m.first_col + 1].covered) << c.what;
    }
  }
}

TEST(SheetGrid, CellTextsOfAWorkbookAreBounded) {
  SheetCells cells;
  std::uint64_t total = max_workbook_cell_text_bytes - 3;
  EXPECT_TRUE(sheet_put_cell(cells, 0, 0, "abc", total));
  auto refused = sheet_put_cell(cells, 0, 1, "d", total);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
}

}  // namespace
}  // namespace converter
