#pragma once
// The one way readers build tables: cells in reading order with their spans,
// covered positions tracked, span expansion budgeted, and the rows finished
// into the model's Table.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "convert_error.h"
#include "model/document.h"

namespace converter {

struct GridPos {
  std::size_t row = 0;
  std::size_t col = 0;
  bool operator==(const GridPos&) const = default;
};

struct GridPosHash {
  std::size_t operator()(const GridPos& p) const noexcept {
    std::uint64_t h = static_cast<std::uint64_t>(p.row) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(p.col) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

struct TableBuilder {
  std::vector<TableRow> rows;  // the last row is the current row
  // Positions claimed by a span and not yet turned into slots, with the
  // position of the cell that claims them.
  std::unordered_map<GridPos, GridPos, GridPosHash> covered;
  std::uint64_t expansion = 0;  // span budget spent, saturating
  bool covered_keeps_row = false;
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
