#pragma once
// Areas covered by box groups that gave no table, for the page driver's
// own box-field tables.

#include <span>
#include <vector>

#include "extract/text_item.h"
#include "tables/boxed/rect_clusters.h"
#include "tables/boxed/rect_region.h"

namespace morvath::tables {

std::vector<RectRegion> collect_rect_regions(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                             std::span<const std::vector<NormRect>> leftover_groups);

}  // namespace morvath::tables
