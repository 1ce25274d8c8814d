/*
 * Converts border-positioned rows into a Table through TableBuilder, in a fixed order. First each
 * row's right edges are made strictly increasing, and all edges are sorted and snapped into shared
 * column boundaries. Next each row folds its horizontal merges and maps every cell to a half-open
 * column range. Vertical continuations are then tied to the starting cell above that has the same
 * range. Finally cells are placed with their spans, and each continued cell only fills empty
 * slots.
 */
#include "builders/grid_tables.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "builders/header_rows.h"
#include "builders/table_builder.h"

namespace converter {
namespace {

// Borders closer than this to a kept boundary fall onto it.
constexpr std::int64_t snap = 10;

// The cell covers columns [start_col, end_col). row_count grows by one for each continuation
// joined to it.
struct PlacedCell {
  std::vector<Block> blocks;
  std::int64_t right_edge = 0;
  std::size_t start_col = 0;
  std::size_t end_col = 0;
  std::uint32_t row_count = 1;
  bool vmerge_first = false;
  bool vmerge_continue = false;
};

struct CellRef {
  std::size_t row = 0;
  std::size_t cell = 0;
};

using Range = std::pair<std::size_t, std::size_t>;

// Each edge must be larger than the one before it. For example, 100, 100, 50 become 100, 101, 102.
void make_edges_increasing(GridRow& row) {
  std::int64_t running = std::numeric_limits<std::int64_t>::min();
  for (GridCell& cell : row.cells) {
    if (cell.right_edge <= running) {
      // Saturates at the largest value instead of overflowing.
      cell.right_edge = running == std::numeric_limits<std::int64_t>::max() ? running : running + 1;
    }
    running = cell.right_edge;
  }
}

// Each edge is compared with the last kept edge, not the last one seen. With snap 10, the edges
// 100, 105, 200, 212 keep 100, 200 and 212.
std::vector<std::int64_t> column_boundaries(const std::vector<GridRow>& rows) {
  std::vector<std::int64_t> edges;
  for (const GridRow& row : rows) {
    for (const GridCell& cell : row.cells) edges.push_back(cell.right_edge);
  }
  std::sort(edges.begin(), edges.end());
  std::vector<std::int64_t> kept;
  for (std::int64_t e : edges) {
    // Unsigned difference: exact for e >= last whatever the magnitudes.
    if (kept.empty() ||
        static_cast<std::uint64_t>(e) - static_cast<std::uint64_t>(kept.back()) > static_cast<std::uint64_t>(snap)) {
      kept.push_back(e);
    }
  }
  return kept;
}

// The result is 1 plus the number of boundaries below right_edge - snap. For example, with
// boundaries 100, 200, 212 and an edge of 205, the limit is 195, lower_bound lands on 200 at index
// 1, and the end column is 2.
std::size_t end_column(const std::vector<std::int64_t>& boundaries, std::int64_t right_edge) {
  if (boundaries.empty()) return 1;
  const std::int64_t limit = right_edge < std::numeric_limits<std::int64_t>::min() + snap
                                 ? std::numeric_limits<std::int64_t>::min()
                                 : right_edge - snap;
  return 1 + static_cast<std::size_t>(std::lower_bound(boundaries.begin(), boundaries.end(), limit) -
                                      boundaries.begin());
}

std::vector<PlacedCell> assign_columns(GridRow& row, const std::vector<std::int64_t>& boundaries) {
  std::vector<PlacedCell> out;
  std::size_t start = 0;
  auto& cells = row.cells;
  for (std::size_t i = 0; i < cells.size();) {
    PlacedCell placed;
    placed.blocks = std::move(cells[i].blocks);
    placed.right_edge = cells[i].right_edge;
    placed.vmerge_first = cells[i].vmerge_first;
    placed.vmerge_continue = cells[i].vmerge_continue;
    // A continuation cell that follows no merge start is kept as a cell of its own.
    const bool merge_start = cells[i].hmerge_first;
    ++i;
    if (merge_start) {
      for (; i < cells.size() && cells[i].hmerge_continue; ++i) {
        for (Block& b : cells[i].blocks) placed.blocks.push_back(std::move(b));
        placed.right_edge = cells[i].right_edge;
      }
    }
    placed.start_col = start;
    // The range is at least one column wide, even when the edge maps at or before start.
    placed.end_col = std::max(end_column(boundaries, placed.right_edge), start + 1);
    start = placed.end_col;
    out.push_back(std::move(placed));
  }
  return out;
}

// A continuation joins only a cell in the row directly above with exactly the same column range,
// otherwise it becomes an ordinary cell. Storing the same CellRef in here lets a merge chain run
// over many rows.
void resolve_vertical_merges(std::vector<std::vector<PlacedCell>>& grid) {
  std::map<Range, CellRef> above;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    std::map<Range, CellRef> here;
    for (std::size_t i = 0; i < grid[r].size(); ++i) {
      PlacedCell& cell = grid[r][i];
      const Range range{cell.start_col, cell.end_col};
      if (cell.vmerge_continue) {
        auto it = above.find(range);
        if (it != above.end()) {
          std::uint32_t& count = grid[it->second.row][it->second.cell].row_count;
          // The count saturates instead of wrapping.
          if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
          here[range] = it->second;
          continue;
        }
        cell.vmerge_continue = false;
      }
      if (cell.vmerge_first) here[range] = CellRef{r, i};
    }
    above = std::move(here);
  }
}

// A zero width becomes 1 and widths above the 32-bit range are clamped.
std::uint32_t span_of(std::size_t n) {
  if (n == 0) return 1;
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : static_cast<std::uint32_t>(n);
}

}  // namespace

Result<std::optional<Block>> build_grid_table(std::vector<GridRow> rows) {
  std::size_t declared = 0;
  while (declared < rows.size() && rows[declared].is_header) ++declared;

  for (GridRow& row : rows) make_edges_increasing(row);
  const std::vector<std::int64_t> boundaries = column_boundaries(rows);

  std::vector<std::vector<PlacedCell>> grid;
  grid.reserve(rows.size());
  for (GridRow& row : rows) grid.push_back(assign_columns(row, boundaries));
  rows.clear();
  resolve_vertical_merges(grid);

  TableBuilder builder;
  for (auto& row : grid) {
    start_table_row(builder);
    for (PlacedCell& cell : row) {
      if (cell.vmerge_continue) {
        // One empty slot is pushed per column, so later cells of the row keep their columns.
        for (std::size_t c = cell.start_col; c < cell.end_col; ++c) push_table_cell(builder);
        continue;
      }
      TRY(place_table_cell(builder, std::move(cell.blocks), span_of(cell.end_col - cell.start_col),
                           cell.row_count == 0 ? 1 : cell.row_count));
    }
  }
  Table table = finish_table(std::move(builder));
  // No rows means no block.
  if (table.rows.empty()) return std::optional<Block>{};
  table.header_rows = infer_header_rows(table.rows, declared);
  table.unwrap_single_cell = false;
  return std::optional<Block>{Block{std::move(table)}};
}

}  // namespace converter
