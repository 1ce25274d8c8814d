#pragma once
// Tables drawn as a stack of wide boxes of about one width (striped or
// boxed rows) with no boxes for the columns: rows from the box edges,
// columns from the text.

#include <cstdint>
#include <optional>
#include <span>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "tables/shared/cell_text.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

std::optional<DetectedTable> table_from_uniform_boxes(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                      std::uint32_t page);

// Side labels beside running text cut into rows: rejects the grid.
bool is_two_column_prose(const CellRows& grid);
// Rows whose cell in the column holds more than 5 words.
std::size_t count_wordy_cells(const CellRows& grid, std::size_t column);

}  // namespace morvath::tables
