#pragma once
// The body font size of a document: the most common text size of 9 points
// or more, measured in tenths of a point.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "extract/text_item.h"

namespace morvath::markdown {

struct FontSizeStats {
  // Size x 10, truncated, to the number of items of that size.
  std::unordered_map<std::int32_t, std::size_t> size_counts;
  std::size_t counted_items = 0;
  // 12 when nothing was counted.
  float body_font_size = 12.0f;
};

// Reads only the items' font sizes; smaller than 9 points is not counted.
FontSizeStats compute_font_size_stats(std::span<const TextItem> items);

}  // namespace morvath::markdown
