#pragma once
// The text columns of one page, left to right, from a coverage histogram of
// the items' horizontal extents, with a valley search and the widest gap
// between item intervals as fallbacks.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

// Contiguous (x0, x1) pairs from the content's left edge to its right edge;
// one pair for a single column, empty when no item is usable.
using ColumnBounds = std::vector<std::pair<float, float>>;

// Items of other pages and image items are ignored. With `page_has_tables`
// only clean histogram gaps split the page.
ColumnBounds detect_column_bounds(std::span<const TextItem> items, std::uint32_t page, bool page_has_tables);
ColumnBounds detect_column_bounds(std::span<const TextItem* const> items, std::uint32_t page,
                                  bool page_has_tables);

}  // namespace morvath
