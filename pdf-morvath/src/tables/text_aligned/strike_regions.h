#pragma once
// Areas where struck-through lines gather: struck text never enters a table,
// and the text around it is withheld too unless it stands in a left-aligned
// column that also holds underlined text.

#include <cstddef>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "extract/text_item.h"

namespace morvath::tables {

struct StrikeRegion {
  // Merged struck ranges widened by 12 points; ascending, not overlapping.
  std::vector<std::pair<float, float>> intervals;
  float y_lo = 0;
  float y_hi = 0;
  // The struck text covers a large share of the page's text width.
  bool wide = false;
};

// Ascending by y; vertical ranges do not overlap.
std::vector<StrikeRegion> find_strike_regions(std::span<const TextItem> items, float page_text_width);

struct Eligibility {
  std::vector<bool> eligible;
  // Underlined items standing in an underlined column of a region.
  std::unordered_set<std::size_t> protected_items;
};

Eligibility mark_eligible_items(std::span<const TextItem> items, float page_text_width);

}  // namespace morvath::tables
