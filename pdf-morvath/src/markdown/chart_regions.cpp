#include "markdown/chart_regions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/text/white_space.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "extract/layout/two_columns.h"
#include "markdown/line_tests.h"

namespace morvath::markdown {
namespace {

constexpr float reach = 20.0f;
constexpr float side_room = 40.0f;

struct ItemShape {
  float left, right, w, centre, short_limit, near_reach;
};

ItemShape shape_of(const TextItem& item) {
  const float end = item.x + item.width;
  ItemShape s{};
  s.left = std::isnan(end) ? item.x : std::fmin(item.x, end);
  s.right = std::isnan(end) ? item.x : std::fmax(item.x, end);
  s.w = std::fmax(s.right - s.left, 1.0f);
  s.centre = item.x + item.width * 0.5f;
  float size = std::isnan(item.font_size) ? item.height : std::fmax(item.height, item.font_size);
  size = std::fmax(size, 1.0f);
  s.near_reach = std::fmin(20.0f, std::fmax(6.0f, 1.85f * size));
  s.short_limit = 18.5f * size;
  return s;
}

// Only text that may belong to the chart: no bare list mark or list line.
bool may_be_chart_text(std::string_view t) {
  if (t.empty()) return false;
  if (t.size() == 1) return t != "-" && t != "*" && !is_list_item(t);
  if (t == "\u2022" || t == "\u25CF" || t == "\u25CB" || t == "\u25E6") return false;
  return !is_list_item(t);
}

bool near_test(const TextItem& item, const ItemShape& s, std::string_view t, const ChartRegion& r) {
  if (!may_be_chart_text(t)) return false;
  const bool is_short = s.short_limit >= s.w;
  const float region_width = std::fmax(r.right() - r.left(), 1.0f);
  const float overlap = std::fmax(std::fmin(s.right, r.right()) - std::fmax(s.left, r.left()), 0.0f);
  const bool overlaps = overlap >= 0.8f * s.w && s.w <= 0.75f * region_width;
  const float y = item.y;
  if (r.bottom() <= y && y <= r.top()) return is_caption_line(t) || is_short || overlaps;
  const float d = y < r.bottom() ? r.bottom() - y : y - r.top();
  // An unknown distance (a NaN baseline) is not near.
  if (is_caption_line(t)) return d <= reach;
  if (!(d <= reach)) return false;
  return is_short || (s.near_reach >= d && overlaps);
}

bool region_claims(const TextItem& item, const ItemShape& s, std::string_view t, const ChartRegion& r) {
  if (!(s.centre >= r.x0 - reach && s.centre <= r.x1 + reach)) return false;
  if (r.y0 <= item.y && item.y <= r.y1) return true;
  if (item.y < r.y0 - reach || item.y > r.y1 + reach) return false;
  return near_test(item, s, t, r);
}

constexpr float cell_size = 64.0f;
constexpr std::int64_t max_cells_per_side = 16;

// Clamped so far-off coordinates still convert; they share the edge cells.
std::int64_t cell_of(float v) {
  constexpr float limit = 1.0e12f;
  return static_cast<std::int64_t>(std::clamp(std::floor(v / cell_size), -limit, limit));
}

std::uint64_t cell_key(std::int64_t cx, std::int64_t cy) {
  return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
}

}  // namespace

ChartRegionIndex::ChartRegionIndex(std::span<const ChartRegion> regions) : regions_(regions) {
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    const ChartRegion& r = regions[i];
    // A region claims only items whose centre and baseline lie within its
    // reach; the reach decides the cells.
    const float left = r.x0 - reach, right = r.x1 + reach, bottom = r.y0 - reach, top = r.y1 + reach;
    const bool finite = std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top);
    if (!finite || left > right || bottom > top) {
      // Claims nothing when turned around; odd values are tried plainly.
      if (!finite) everywhere_.push_back(i);
      continue;
    }
    const std::int64_t x0 = cell_of(left), x1 = cell_of(right), y0 = cell_of(bottom), y1 = cell_of(top);
    if (x1 - x0 >= max_cells_per_side || y1 - y0 >= max_cells_per_side) {
      everywhere_.push_back(i);
      continue;
    }
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy) cells_[cell_key(cx, cy)].push_back(i);
  }
}

bool ChartRegionIndex::claims(const TextItem& item) const {
  if (regions_.empty()) return false;
  const ItemShape s = shape_of(item);
  const std::string_view t = kolvex::trim_white_space(item.text);
  const auto test = [&](std::uint32_t i) { return region_claims(item, s, t, regions_[i]); };
  if (std::any_of(everywhere_.begin(), everywhere_.end(), test)) return true;
  if (!std::isfinite(s.centre) || !std::isfinite(item.y)) return false;
  const auto found = cells_.find(cell_key(cell_of(s.centre), cell_of(item.y)));
  return found != cells_.end() && std::any_of(found->second.begin(), found->second.end(), test);
}

bool item_in_chart_region(const TextItem& item, std::span<const ChartRegion> regions) {
  if (regions.empty()) return false;
  const ItemShape s = shape_of(item);
  const std::string_view t = kolvex::trim_white_space(item.text);
  return std::any_of(regions.begin(), regions.end(),
                     [&](const ChartRegion& r) { return region_claims(item, s, t, r); });
}

std::vector<TextItem> items_outside_chart_regions(std::span<const TextItem> items,
                                                  std::span<const ChartRegion> regions) {
  std::vector<TextItem> out;
  out.reserve(items.size());
  const ChartRegionIndex index(regions);
  for (const TextItem& item : items)
    if (!index.claims(item)) out.push_back(item);
  return out;
}

std::optional<float> chart_beside_columns_split(std::span<const ChartRegion> regions,
                                                std::span<const TextItem> non_chart_items) {
  if (regions.size() != 1) return std::nullopt;
  const std::optional<float> s = detect_two_column_layout(non_chart_items);
  if (!s) return std::nullopt;
  const ChartRegion& r = regions.front();
  if (*s - std::fmin(r.x0, r.x1) >= side_room && std::fmax(r.x0, r.x1) - *s >= side_room) return s;
  return std::nullopt;
}

std::vector<TextLine> layout_two_columns(std::vector<TextItem> items, float split,
                                         const std::map<std::uint32_t, float>& word_gap_ratios,
                                         const std::set<std::uint32_t>& table_pages,
                                         const std::map<std::uint32_t, std::vector<ChartRegion>>& chart_regions) {
  std::vector<TextItem> left, right;
  for (TextItem& item : items) {
    // A NaN x reads as left.
    if (item.x >= split) right.push_back(std::move(item));
    else left.push_back(std::move(item));
  }
  items.clear();
  items.shrink_to_fit();
  std::vector<TextLine> lines;
  const RunningItemTests running = running_item_tests();
  for (auto* side : {&left, &right}) {
    if (side->empty()) continue;
    std::vector<TextLine> part =
        layout_text_lines(std::move(*side), word_gap_ratios, table_pages, chart_regions, {}, false, running);
    std::move(part.begin(), part.end(), std::back_inserter(lines));
  }
  return lines;
}

}  // namespace morvath::markdown
