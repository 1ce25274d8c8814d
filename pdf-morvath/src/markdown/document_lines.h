#pragma once
// The document's final text items into one list of lines in reading order:
// one layout call for ordinary documents; pages split into column ranges
// range by range; pages with a chart beside two columns strip by strip.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::markdown {

using PageRegionMap = std::map<std::uint32_t, std::vector<RegionBox>>;

struct DocumentLayoutInput {
  const std::map<std::uint32_t, ColumnBounds>& column_ranges_by_page;
  const std::map<std::uint32_t, float>& chart_split_by_page;
  const PageRegionMap& chart_regions;
  const std::map<std::uint32_t, float>& word_gap_ratios;
  const std::set<std::uint32_t>& table_pages;
  const PageRegionMap& image_boxes_by_page;
};

// Lines sorted by page, stably; each item lands in exactly one line.
std::vector<TextLine> layout_document_lines(std::vector<TextItem> items, const DocumentLayoutInput& in);

// The range whose [x0, x1) holds x, else the nearest one (a NaN x: the
// first). `ranges` must not be empty.
std::size_t column_range_of(float x, const ColumnBounds& ranges);

}  // namespace morvath::markdown
