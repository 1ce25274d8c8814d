#pragma once
// A table of a box-field region: columns from the boxes' left edges, runs
// of numbers split one per column, text placed into the grid.

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "tables/boxed/rect_region.h"

namespace morvath::markdown {

// Gaps wider than this many columns are not filled in.
inline constexpr float max_filled_gap_columns = 1000.0f;
inline constexpr std::size_t max_filled_columns = 4096;

struct RegionGridTable {
  // Item indices are positions in `region_items`.
  DetectedTable table;
  // The group indices of the items lying in the region, in group order.
  std::vector<std::size_t> region_items;
};

std::optional<RegionGridTable> region_grid_table(const tables::RectRegion& region, std::span<const TextItem> items);

}  // namespace morvath::markdown
