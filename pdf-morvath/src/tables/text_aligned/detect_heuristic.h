#pragma once
// Tables set out by text alignment alone, with no rulings or boxes: a
// small-print pass (tables smaller than the body text under a larger header)
// and a body-text pass (rows that share column starts).

#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"

namespace morvath {

// `item_indices` of every table are positions in `items`, ascending, each
// once. Only items of 7.2 points or more anchor scripts; fewer than 6 items
// give nothing. `small_font_only` runs the small-print pass alone;
// `page_text_width` is the horizontal extent of the page's text (>= 1).
std::vector<DetectedTable> detect_heuristic_tables(std::span<const TextItem> items, float body_font_size,
                                                   bool small_font_only, float page_text_width);

}  // namespace morvath
