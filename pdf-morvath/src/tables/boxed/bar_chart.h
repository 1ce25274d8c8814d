#pragma once
// Whether a group of boxes is a bar chart rather than a table: a series of
// bars of one thickness at separate positions with varying lengths and at
// most numbers inside, unless its box rows line up as a grid.

#include <cstdint>
#include <span>

#include "extract/text_item.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

enum class BarOrientation { Vertical, Horizontal };

bool has_bar_series(std::span<const NormRect> boxes, BarOrientation orientation, std::span<const TextItem> items,
                    std::uint32_t page);

// True means chart.
bool is_bar_chart(std::span<const TextItem> items, std::span<const NormRect> boxes, std::uint32_t page);

}  // namespace morvath::tables
