#pragma once
// Text poured into a grid of column and row edges, and the grid tests the
// box-table builders share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/text_item.h"
#include "tables/shared/cell_text.h"

namespace morvath::tables {

struct FilledCells {
  CellRows cells;
  // Positions of the placed items, in list order, each once.
  std::vector<std::size_t> item_indices;
};

// Column edges ascending, row edges descending (row 0 on top). Each item of
// the page goes to the first column and the first row that take it, 2
// points of slack on every edge.
FilledCells fill_table_cells(std::span<const TextItem> items, std::span<const float> column_edges,
                             std::span<const float> row_edges, std::uint32_t page);

// Rows with a non-blank cell.
std::size_t count_content_rows(const CellRows& grid);
std::size_t count_nonempty_cells(const CellRows& grid);
// Columns of [first, end) with a non-blank cell in some row.
std::optional<std::size_t> first_nonempty_column(const CellRows& grid, std::size_t first, std::size_t end);
std::optional<std::size_t> last_nonempty_column(const CellRows& grid, std::size_t first, std::size_t end);
bool column_has_content(const CellRows& grid, std::size_t column);
// Bytes of the longest untrimmed cell; none without cells.
std::optional<std::size_t> longest_cell_len(const CellRows& grid);
CellRows select_columns(const CellRows& grid, std::size_t first, std::size_t last);

// The first column c of ascending edges with edge c - slack <= v <= edge
// c+1 + slack, found by bisection over the edges that are not NaN.
std::optional<std::size_t> first_band_containing(std::span<const float> ascending_edges, float v, float slack);

}  // namespace morvath::tables
