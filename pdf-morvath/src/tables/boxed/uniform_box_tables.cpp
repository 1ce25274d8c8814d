#include "tables/boxed/uniform_box_tables.h"

#include <algorithm>
#include <cmath>

#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"
#include "tables/boxed/text_columns.h"

namespace morvath::tables {

std::size_t count_wordy_cells(const CellRows& grid, std::size_t column) {
  std::size_t n = 0;
  for (const auto& row : grid)
    if (column < row.size() && split_words(row[column]).size() > 5) ++n;
  return n;
}

bool is_two_column_prose(const CellRows& grid) {
  if (grid.size() < 4 || grid.front().size() != 2) return false;
  const std::size_t content = count_content_rows(grid);
  if (content < 4) return false;
  std::size_t filled0 = 0, filled1 = 0;
  for (const auto& row : grid) {
    if (row.size() > 0 && !kolvex::is_blank(row[0])) ++filled0;
    if (row.size() > 1 && !kolvex::is_blank(row[1])) ++filled1;
  }
  const std::size_t sparse = filled0 > filled1 ? 1 : 0;
  const std::size_t dense = 1 - sparse;
  if (2 * std::min(filled0, filled1) >= content || 3 * std::max(filled0, filled1) < 2 * content) return false;
  std::size_t solo = 0;
  for (const auto& row : grid)
    if (row.size() > 1 && kolvex::is_blank(row[sparse]) && !kolvex::is_blank(row[dense])) ++solo;
  if (2 * solo < content) return false;
  return 2 * count_wordy_cells(grid, dense) >= std::max(filled0, filled1);
}

std::optional<DetectedTable> table_from_uniform_boxes(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                      std::uint32_t page) {
  const std::size_t n = boxes.size();
  if (n < 3) return std::nullopt;
  std::vector<float> widths;
  widths.reserve(n);
  for (const NormRect& b : boxes) widths.push_back(b.width);
  const float median = median_value(widths);
  if (!(median > 200.0f)) return std::nullopt;
  const std::size_t similar = static_cast<std::size_t>(
      std::count_if(boxes.begin(), boxes.end(), [&](const NormRect& b) { return std::fabs(b.width - median) <= 0.1f * median; }));
  if (!(static_cast<float>(similar) / static_cast<float>(n) > 0.75f)) return std::nullopt;
  std::vector<float> rows = cluster_positions(horizontal_lines(boxes), 6.0f);
  if (rows.size() < 4) return std::nullopt;
  std::reverse(rows.begin(), rows.end());
  const BoxBounds extent = box_bounds(boxes);
  const float top = rows.front(), bottom = rows.back();

  std::vector<ItemRef> selected;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& it = items[i];
    if (it.page == page && bottom - 2 <= it.y && it.y <= top + 2 && it.x >= extent.left - 5 &&
        it.x + it.width <= extent.right + 5)
      selected.emplace_back(i, &it);
  }
  if (selected.empty()) return std::nullopt;
  std::optional<std::vector<float>> cols = text_column_edges(selected);
  if (!cols) return std::nullopt;
  const std::size_t ncols = cols->size() - 1;
  const std::size_t nrows = rows.size() - 1;

  FilledCells filled = fill_table_cells(items, *cols, rows, page);
  CellRows grid = std::move(filled.cells);
  if (filled.item_indices.empty()) return std::nullopt;
  const std::size_t content = count_content_rows(grid);
  if (content < 2) return std::nullopt;
  if (static_cast<float>(count_nonempty_cells(grid)) / static_cast<float>(nrows * ncols) < 0.4f) return std::nullopt;
  const std::size_t limit = ncols >= 3 ? 2000 : 500;
  if (longest_cell_len(grid).value_or(0) > limit && content < 4) return std::nullopt;
  const auto first = first_nonempty_column(grid, 0, ncols);
  const auto last = last_nonempty_column(grid, 0, ncols);
  if (!first || !last || *last <= *first) return std::nullopt;
  for (std::size_t c = *first; c <= *last; ++c)
    if (!column_has_content(grid, c)) return std::nullopt;
  std::vector<float> kept_cols = *cols;
  if (*first > 0 || *last < ncols - 1) {
    kept_cols = std::vector<float>(cols->begin() + static_cast<std::ptrdiff_t>(*first),
                                   cols->begin() + static_cast<std::ptrdiff_t>(*last) + 2);
    grid = select_columns(grid, *first, *last);
  }
  if (is_two_column_prose(grid) || has_dominant_cell(grid)) return std::nullopt;
  std::vector<float> col_pos = band_midpoints(kept_cols, 0, kept_cols.size() - 1);
  std::vector<float> row_pos = band_midpoints(rows, 0, nrows);
  return detected_table_new(std::move(col_pos), std::move(row_pos), std::move(grid), std::move(filled.item_indices));
}

}  // namespace morvath::tables
