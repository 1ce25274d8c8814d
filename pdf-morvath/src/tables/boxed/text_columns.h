#pragma once
// Column edges from the text alone: left of the leftmost item, between
// neighbouring column positions, right of the rightmost item.

#include <optional>
#include <span>
#include <vector>

#include "tables/shared/rect_positions.h"

namespace morvath::tables {

// None with fewer than two column positions.
std::optional<std::vector<float>> text_column_edges(std::span<const ItemRef> items);

}  // namespace morvath::tables
