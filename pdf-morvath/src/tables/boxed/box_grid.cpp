#include "tables/boxed/box_grid.h"

#include <algorithm>

#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/boxed/box_items.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"
#include "tables/boxed/text_columns.h"

namespace morvath::tables {

std::optional<DetectedTable> table_from_group_union(std::span<const TextItem> items,
                                                    std::span<const std::vector<NormRect>> groups, std::uint32_t page) {
  if (groups.size() < 3) return std::nullopt;
  std::vector<NormRect> boxes;
  for (const auto& g : groups) boxes.insert(boxes.end(), g.begin(), g.end());
  if (boxes.size() <= 49) return std::nullopt;
  std::vector<float> rows = cluster_positions(horizontal_lines(boxes), 6.0f);
  if (rows.size() < 4) return std::nullopt;
  std::reverse(rows.begin(), rows.end());
  const BoxBounds ext = box_bounds(boxes);

  const std::vector<ItemRef> selected = items_within_boxes(items, rows, ext, page);
  if (selected.empty()) return std::nullopt;
  const std::optional<std::vector<float>> cols = text_column_edges(selected);
  if (!cols) return std::nullopt;
  const std::size_t ncols = cols->size() - 1;
  const std::size_t nrows = rows.size() - 1;
  FilledCells filled = fill_table_cells(items, *cols, rows, page);
  if (filled.item_indices.empty()) return std::nullopt;
  const std::size_t content = count_content_rows(filled.cells);
  if (content <= 1) return std::nullopt;
  if (static_cast<float>(count_nonempty_cells(filled.cells)) / static_cast<float>(ncols * nrows) < 0.4f)
    return std::nullopt;
  if (longest_cell_len(filled.cells).value_or(0) >= 501 && content <= 3) return std::nullopt;
  if (has_dominant_cell(filled.cells)) return std::nullopt;
  for (std::size_t c = 0; c < ncols; ++c)
    if (!column_has_content(filled.cells, c)) return std::nullopt;
  return detected_table_new(band_midpoints(*cols, 0, ncols), band_midpoints(rows, 0, nrows), std::move(filled.cells),
                            std::move(filled.item_indices));
}

}  // namespace morvath::tables
