#pragma once
// One grid over all box groups of a page, for a table whose boxes fell
// apart into several groups: rows from the box edges, columns from the
// text.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

std::optional<DetectedTable> table_from_group_union(std::span<const TextItem> items,
                                                    std::span<const std::vector<NormRect>> groups, std::uint32_t page);

}  // namespace morvath::tables
