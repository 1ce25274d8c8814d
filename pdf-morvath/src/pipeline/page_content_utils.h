#pragma once
// Small operations on extracted page content shared by the pipeline and the
// Markdown assembly: running items, chart regions by page, rectangles of a column.

#include <cstdint>
#include <set>
#include <vector>

#include "extract/page_content.h"
#include "pipeline/services.h"

namespace morvath {

struct StrippedItems {
  // Pages that lost at least one item.
  std::set<std::uint32_t> pages;
  // One per input item, in input order; true for a removed one.
  std::vector<bool> removed;
};

StrippedItems strip_page_number_items(const std::vector<TextItem>& items, std::uint32_t page_count,
                                      PdfServices& services);

// Only text and form-field items count; pages without one get no regions.
ChartRegions chart_regions_by_page(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                   const std::vector<LineSegment>& segments, PdfServices& services);

// The page's rectangles that belong to the column from `left` to `right`.
std::vector<PdfRect> rects_in_column(const std::vector<PdfRect>& rects, std::uint32_t page, float left, float right);

}  // namespace morvath
