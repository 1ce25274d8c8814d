#include "pipeline/page_content_utils.h"

#include <cmath>
#include <map>
#include <utility>

namespace morvath {

StrippedItems strip_page_number_items(std::vector<TextItem> items, std::uint32_t page_count, PdfServices& services) {
  StrippedItems out;
  out.removed = services.mark_running_items(items, page_count);
  // A service that answers for fewer items keeps the rest.
  out.removed.resize(items.size(), false);
  out.kept.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (out.removed[i]) {
      out.pages.insert(items[i].page);
    } else {
      out.kept.push_back(std::move(items[i]));
    }
  }
  return out;
}

ChartRegions chart_regions_by_page(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                   const std::vector<LineSegment>& segments, PdfServices& services) {
  std::map<std::uint32_t, std::vector<TextItem>> groups;
  for (const TextItem& item : items)
    if (item.kind.is_text() || item.kind.is_form_field()) groups[item.page].push_back(item);
  return services.find_chart_regions(std::move(groups), rects, segments);
}

std::vector<PdfRect> rects_in_column(const std::vector<PdfRect>& rects, std::uint32_t page, float left, float right) {
  std::vector<PdfRect> out;
  for (const PdfRect& r : rects) {
    if (r.page != page) continue;
    const float lo = r.width >= 0 ? r.x : r.x + r.width;
    const float hi = r.width >= 0 ? r.x + r.width : r.x;
    // fmin/fmax pass over a bound that is not a number.
    const float overlap = std::fmin(hi, right) - std::fmax(lo, left);
    const float width = hi - lo;
    if (overlap > 0 && (0.7f * (right - left) > width || overlap >= 0.7f * width)) out.push_back(r);
  }
  return out;
}

}  // namespace morvath
