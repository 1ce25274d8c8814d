#pragma once
// Tables drawn with ruling lines on one page: the rule-only table, tables
// ruled in part, ruled grids and the page's rulings read as one grid,
// combined so that each item lands in one table at most, top table first.

#include <cstdint>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/page_content.h"
#include "extract/text_item.h"

namespace morvath::tables {

// Only items and segments of `page` are used; every outside caller passes
// true for both switches.
std::vector<DetectedTable> detect_line_tables(std::span<const TextItem> items, std::span<const LineSegment> segments,
                                              std::uint32_t page, bool with_grids, bool with_rule_only);

}  // namespace morvath::tables
