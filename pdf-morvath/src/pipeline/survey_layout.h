#pragma once
// Which pages hold a real table and which are set in columns, for the
// result; the chart regions go on to the Markdown assembly.

#include <cstdint>
#include <vector>

#include "pipeline/services.h"

namespace morvath {

struct LayoutSurvey {
  ChartRegions chart_regions;
  std::vector<std::uint32_t> table_pages;
  std::vector<std::uint32_t> multi_column_pages;
};

// An item flagged in `removal_flags` (a running one) stays out of the column
// survey; flags missing at the end count as false.
LayoutSurvey survey_layout(const std::vector<TextItem>& prepared, const std::vector<bool>& removal_flags,
                           const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                           PdfServices& services);

}  // namespace morvath
