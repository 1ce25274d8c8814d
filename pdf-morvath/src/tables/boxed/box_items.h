#pragma once
// The items a set of boxes holds: those of the page between the outer row
// lines and inside the boxes' horizontal span, with a little slack.

#include <cstdint>
#include <span>
#include <vector>

#include "extract/text_item.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {

// `rows` runs top down and is not empty.
std::vector<ItemRef> items_within_boxes(std::span<const TextItem> items, std::span<const float> rows,
                                        const BoxBounds& bounds, std::uint32_t page);

}  // namespace morvath::tables
