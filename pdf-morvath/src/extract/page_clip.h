#pragma once
// Content drawn outside a page's visible box: dropped when it is plainly
// text placed off the page (ten or more items, mostly real words, none
// continuing a line inside), kept otherwise.

#include <array>
#include <optional>

#include "extract/page_content.h"
#include "extract/region_box.h"

namespace morvath {

// The page box's numbers (CropBox, else MediaBox) widened by 6 points.
RegionBox expanded_page_box(const std::array<float, 4>& box);

bool inside_box(const RegionBox& expanded, float x, float y);

// Removes the off-page items, boxes and rules when the rules above say so;
// the expanded box when it did, for the page's links to follow.
std::optional<RegionBox> clip_to_page_box(PageContent& page, const std::array<float, 4>& box);

}  // namespace morvath
