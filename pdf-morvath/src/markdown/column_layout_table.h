#pragma once
// Four or more text columns whose lines share baselines, with no rulings or
// boxes: unless the columns read as ordinary text columns, one table of the
// line baselines by the column ranges.

#include <cstddef>
#include <span>

#include "extract/text_item.h"
#include "markdown/heuristic_table_pass.h"

namespace morvath::markdown {

// Runs once per column group after its alignment passes; adds at most one
// table block and its items to the context's records. Only the context's
// page, group_page_indices, page_items, consumed_items, table_blocks,
// block_context and format_table are read.
void run_column_layout_table(const HeuristicPassContext& context, std::span<const TextItem> group_items,
                             std::size_t group_rect_count, std::size_t group_segment_count);

}  // namespace morvath::markdown
