#pragma once
// The one way readers build tables: cells in reading order with their spans,
// covered positions tracked, span expansion budgeted, and the rows finished
// into the model's Table.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert_error.h"
#include "model/document.h"

namespace converter {

// The positions a placed cell claims: rows [row, row_end), columns
// [col, col_end), all but the cell's own.
struct TableClaim {
  std::size_t row = 0;
  std::size_t col = 0;
  std::uint64_t row_end = 0;
  std::uint64_t col_end = 0;
};

// Claimed positions of one row that were passed without being taken,
// columns [col, col_end); finish_table appends them to their row.
struct TableClaimsLeft {
  std::size_t row = 0;
  std::uint64_t col = 0;
  std::uint64_t col_end = 0;
  std::size_t origin_row = 0;
  std::size_t origin_col = 0;
};

struct TableBuilder {
  std::vector<TableRow> rows;  // the last row is the current row
  std::uint64_t expansion = 0;  // span budget spent, saturating
  bool covered_keeps_row = false;

  // Claims are kept as rectangles, never one entry per position, and read
  // row by row: those of cells in rows above that reach the tracked row, by
  // column (claims never overlap, so they are disjoint there), and those of
  // cells in the tracked row, in the order placed.
  std::vector<TableClaim> claims_above;
  std::size_t claims_above_next = 0;  // the first one not passed yet
  std::vector<TableClaim> claims_here;
  std::vector<TableClaim> claims_next;  // scratch for the next row's
  std::vector<TableClaimsLeft> claims_left;
  std::size_t tracked_rows = 0;  // rows entered; the tracked row is the last
  std::size_t tracked_col = 0;   // positions of the tracked row looked at
};

void start_table_row(TableBuilder& builder);

// Appends a cell at the next free position of the current row. A span of 0
// counts as 1. Spans that run into covered positions are shortened. Fails
// only when the table's span expansion passes max_expansion; the cell is
// then dropped.
Result<void> place_table_cell(TableBuilder& builder, std::vector<Block> content, std::uint32_t col_span = 1,
                              std::uint32_t row_span = 1);

// Advances the current row by one position without content of its own:
// a covered slot when a span covers it (true), else an empty filler (false).
bool push_table_cell(TableBuilder& builder);

// Fills in the covered positions left, drops trailing blank rows and clamps
// spans to the rows that remain. header_rows is 0.
Table finish_table(TableBuilder&& builder);

// A table of plain cells: spans in the input are ignored.
Table table_from_rows(std::vector<TableRow> rows, std::size_t header_rows);

// A filler cell: no content, spans 0.
TableCell filler_cell();

}  // namespace converter
