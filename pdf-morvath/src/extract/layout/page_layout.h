#pragma once
// Items of any number of pages into text lines in reading order, page by
// page: plainly, around a figure band, or along column bounds.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath {

// The page-furniture tests of the running-item detection, handed in so that
// the layout does not depend on it. An empty test finds nothing.
struct RunningItemTests {
  // One removal flag per item, given the number of pages to judge against.
  std::function<std::vector<bool>(const std::vector<TextItem>&, std::uint32_t total_pages)> mark_running_items;
  // Whether the item may be a printed page number.
  std::function<bool(const TextItem&)> is_page_number_candidate;
};

using PageRegions = std::map<std::uint32_t, std::vector<RegionBox>>;

// Page-number candidates and chart labels only steer the choice of layout:
// every item (after the optional removal of running items) lands in exactly
// one line. Pages without a word-gap ratio get 0.1.
std::vector<TextLine> layout_text_lines(std::vector<TextItem> items,
                                        const std::map<std::uint32_t, float>& word_gap_ratios,
                                        const std::set<std::uint32_t>& table_pages, const PageRegions& chart_regions,
                                        const PageRegions& image_boxes, bool drop_running_items,
                                        const RunningItemTests& running = {});

}  // namespace morvath
