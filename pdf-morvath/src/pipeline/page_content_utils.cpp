#include "pipeline/page_content_utils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace morvath {

StrippedItems strip_page_number_items(const std::vector<TextItem>& items, std::uint32_t page_count,
                                      PdfServices& services) {
  StrippedItems out;
  out.removed = services.mark_running_items(items, page_count);
  // A service that answers for fewer items keeps the rest.
  out.removed.resize(items.size(), false);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (out.removed[i]) out.pages.insert(items[i].page);
  return out;
}

ChartRegions chart_regions_by_page(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                   const std::vector<LineSegment>& segments, PdfServices& services) {
  // Page by page, so that only one page's items are copied at a time.
  std::map<std::uint32_t, std::vector<const TextItem*>> refs;
  for (const TextItem& item : items)
    if (item.kind.is_text() || item.kind.is_form_field()) refs[item.page].push_back(&item);
  std::map<std::uint32_t, std::vector<PdfRect>> rects_by_page;
  std::map<std::uint32_t, std::vector<LineSegment>> segments_by_page;
  for (const PdfRect& r : rects)
    if (refs.contains(r.page)) rects_by_page[r.page].push_back(r);
  for (const LineSegment& s : segments)
    if (refs.contains(s.page)) segments_by_page[s.page].push_back(s);
  const std::vector<PdfRect> no_rects;
  const std::vector<LineSegment> no_segments;
  ChartRegions out;
  for (const auto& [page, list] : refs) {
    std::map<std::uint32_t, std::vector<TextItem>> group;
    std::vector<TextItem>& copies = group[page];
    copies.reserve(list.size());
    for (const TextItem* item : list) copies.push_back(*item);
    const auto r = rects_by_page.find(page);
    const auto s = segments_by_page.find(page);
    ChartRegions found = services.find_chart_regions(std::move(group), r == rects_by_page.end() ? no_rects : r->second,
                                                     s == segments_by_page.end() ? no_segments : s->second);
    for (auto& [p, regions] : found) out[p] = std::move(regions);
  }
  return out;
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
