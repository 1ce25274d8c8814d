#pragma once
// Tables framed by boxes that do not draw the cells: a shaded panel behind
// a table, rule-like boxes between row groups. Rows from the box lines or
// the text lines, columns from the box lines or the text starts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "tables/shared/cell_text.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

std::optional<DetectedTable> table_from_rect_fallback(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                      std::uint32_t page);

struct MergedRows {
  CellRows grid;
  std::vector<float> row_edges;
  std::size_t continuations = 0;
};

// Rows that only continue the wide column (or a short first-column label
// under a full row) join the row above.
MergedRows merge_continuation_rows(CellRows grid, std::vector<float> row_edges, std::span<const float> column_edges);

// Columns of [first, end) with at least two non-blank cells.
std::size_t count_well_filled_columns(const CellRows& grid, std::size_t first, std::size_t end);

}  // namespace morvath::tables
