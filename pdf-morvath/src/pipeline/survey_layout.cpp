#include "pipeline/survey_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "pipeline/page_content_utils.h"

namespace morvath {
namespace {

constexpr float lowest = std::numeric_limits<float>::lowest();
constexpr float highest = std::numeric_limits<float>::max();

template <typename T>
std::map<std::uint32_t, std::vector<const T*>> by_page(const std::vector<T>& all) {
  std::map<std::uint32_t, std::vector<const T*>> out;
  for (const T& x : all) out[x.page].push_back(&x);
  return out;
}

template <typename T>
std::vector<T> copies(const std::vector<const T*>* list) {
  std::vector<T> out;
  if (list == nullptr) return out;
  out.reserve(list->size());
  for (const T* x : *list) out.push_back(*x);
  return out;
}

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::uint32_t page) {
  const auto found = map.find(page);
  return found == map.end() ? nullptr : &found->second;
}

bool finds_real_table(const std::vector<DetectedTable>& tables) {
  return std::any_of(tables.begin(), tables.end(), [](const DetectedTable& t) { return !t.is_key_value_list; });
}

float page_extent(const std::vector<TextItem>& items) {
  float lo = highest, hi = lowest;
  bool any_lo = false, any_hi = false;
  for (const TextItem& i : items) {
    if (!std::isnan(i.x)) {
      lo = std::min(lo, i.x);
      any_lo = true;
    }
    const float right = i.x + i.width;
    if (!std::isnan(right)) {
      hi = std::max(hi, right);
      any_hi = true;
    }
  }
  const float extent = any_lo && any_hi ? hi - lo : 0.0f;
  return std::isnan(extent) || extent < 1.0f ? 1.0f : extent;
}

}  // namespace

LayoutSurvey survey_layout(const std::vector<TextItem>& prepared, const std::vector<bool>& removal_flags,
                           const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                           PdfServices& services) {
  LayoutSurvey out;
  out.chart_regions = chart_regions_by_page(prepared, rects, segments, services);
  const std::vector<ChartRegion> no_regions;
  const auto regions_of = [&](std::uint32_t page) -> const std::vector<ChartRegion>& {
    const auto* found = find_in(out.chart_regions, page);
    return found ? *found : no_regions;
  };

  // Grouped once, so each page costs its own content only.
  const auto items_by_page = by_page(prepared);
  const auto rects_by_page = by_page(rects);
  const auto segments_by_page = by_page(segments);
  const float body_size = services.body_font_size(prepared);

  for (const auto& [page, page_refs] : items_by_page) {
    const std::vector<TextItem> page_items = copies(&page_refs);
    const float extent = page_extent(page_items);
    std::vector<ColumnRange> columns = services.detect_column_split(page_items);
    if (columns.empty()) columns.emplace_back(lowest, highest);
    const auto* page_rects = find_in(rects_by_page, page);
    const auto* page_segments = find_in(segments_by_page, page);
    const std::vector<ChartRegion>& regions = regions_of(page);
    for (const auto& [x0, x1] : columns) {
      const bool whole_page = x0 == lowest;
      std::vector<TextItem> column_items;
      for (const TextItem& item : page_items) {
        if (services.item_in_chart_region(item, regions)) continue;
        if (!whole_page && !(x0 - 2 <= item.x && item.x < x1 + 2)) continue;
        column_items.push_back(item);
      }
      std::vector<PdfRect> column_rects;
      std::vector<LineSegment> column_segments;
      if (whole_page) {
        column_rects = copies(page_rects);
        column_segments = copies(page_segments);
      } else {
        column_rects = rects_in_column(copies(page_rects), page, x0, x1);
        if (page_segments != nullptr) {
          for (const LineSegment* s : *page_segments) {
            const bool no_x2 = std::isnan(s->x2);
            const float lo = no_x2 ? s->x1 : std::fmin(s->x1, s->x2);
            const float hi = no_x2 ? s->x1 : std::fmax(s->x1, s->x2);
            if (x0 < hi && lo < x1) column_segments.push_back(*s);
          }
        }
      }
      if (finds_real_table(services.detect_rect_tables(column_items, column_rects, page)) ||
          finds_real_table(services.detect_line_tables(column_items, column_segments, page, true, true)) ||
          finds_real_table(services.detect_heuristic_tables(column_items, body_size, false, extent))) {
        out.table_pages.push_back(page);
        break;
      }
    }
  }

  // Running items are read in place through their flags, not copied.
  const auto running = [&](const TextItem* item) {
    const auto i = static_cast<std::size_t>(item - prepared.data());
    return i < removal_flags.size() && removal_flags[i];
  };
  for (const auto& [page, refs] : items_by_page) {
    std::vector<TextItem> page_items;
    const std::vector<ChartRegion>& regions = regions_of(page);
    for (const TextItem* item : refs)
      if (!running(item) && !services.item_in_chart_region(*item, regions)) page_items.push_back(*item);
    const bool has_table = std::binary_search(out.table_pages.begin(), out.table_pages.end(), page);
    if (services.detect_column_bounds(page_items, page, has_table).size() >= 2) out.multi_column_pages.push_back(page);
  }
  return out;
}

}  // namespace morvath
