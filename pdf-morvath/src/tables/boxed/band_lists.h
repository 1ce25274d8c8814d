#pragma once
// Lists drawn as a stack of similar wide bars, each carrying a short text:
// one column, one row per bar.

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

std::optional<DetectedTable> table_from_band_list(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                  std::uint32_t page);

// Row tests on the first cell of every row.
std::size_t total_first_cell_chars(const CellRows& rows);
std::size_t count_stop_word_rows(const CellRows& rows);
std::size_t count_continuation_pairs(const CellRows& rows);
std::size_t count_enumerated_rows(const CellRows& rows);

std::vector<float> band_centres_y(std::span<const NormRect> boxes);

}  // namespace morvath::tables
