#pragma once
// Cell borders run under and through the text of ruled tables, and the rule
// passes read them as underlines and strike-throughs: tables of mostly short
// cells lose those flags on their items.

#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"

namespace morvath {

bool has_underline_or_strike(const std::vector<TextItem>& items);

// `tables` index into `items`, as the table detectors give them.
void clear_table_underlines(std::vector<TextItem>& items, const std::vector<DetectedTable>& tables);

}  // namespace morvath
