#include "tables/boxed/rect_regions.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

RectRegion region_of(std::span<const NormRect> boxes, bool keep_boxes) {
  const BoxBounds b = box_bounds(boxes);
  RectRegion r;
  if (keep_boxes) r.rects.assign(boxes.begin(), boxes.end());
  r.top = b.top;
  r.bottom = b.bottom;
  r.left = b.left;
  r.right = b.right;
  return r;
}

bool joins(const RectRegion& r, const RectRegion& o) {
  const float smaller = std::min(r.top - r.bottom, o.top - o.bottom);
  const float overlap = std::min(r.top, o.top) - std::max(r.bottom, o.bottom);
  const float gap = std::max(r.left, o.left) - std::min(r.right, o.right);
  const float width = std::max(r.right, o.right) - std::min(r.left, o.left);
  return overlap > 0.5f * smaller && gap < 50 && width <= 400;
}

// One merging pass; true when something merged.
bool merge_pass(std::vector<RectRegion>& regions) {
  std::stable_sort(regions.begin(), regions.end(),
                   [](const RectRegion& a, const RectRegion& b) { return kolvex::TotalLess{}(a.left, b.left); });
  std::vector<RectRegion> out;
  std::vector<float> lefts;  // out[i].left, ascending: a merge never moves a left edge
  bool merged = false;
  for (RectRegion& r : regions) {
    // A region further left than r.right - 400 would make the union too wide.
    const float reach = r.right - 400;
    std::size_t i = static_cast<std::size_t>(
        std::partition_point(lefts.begin(), lefts.end(), [&](float l) { return l < reach; }) - lefts.begin());
    for (; i < out.size(); ++i)
      if (joins(r, out[i])) break;
    if (i < out.size()) {
      RectRegion& o = out[i];
      o.top = std::max(o.top, r.top);
      o.bottom = std::min(o.bottom, r.bottom);
      o.left = std::min(o.left, r.left);
      o.right = std::max(o.right, r.right);
      lefts[i] = o.left;
      o.rects.insert(o.rects.end(), r.rects.begin(), r.rects.end());
      merged = true;
    } else {
      lefts.push_back(r.left);
      out.push_back(std::move(r));
    }
  }
  regions = std::move(out);
  return merged;
}

}  // namespace

std::vector<RectRegion> collect_rect_regions(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                             std::span<const std::vector<NormRect>> leftover_groups) {
  std::vector<RectRegion> regions;
  bool from_leftover = false;
  if (boxes.size() >= 6) {
    for (const auto& group : cluster_rects(boxes, 6)) {
      if (group.size() < 30) continue;
      std::vector<NormRect> members;
      for (const std::size_t i : group) members.push_back(boxes[i]);
      RectRegion r = region_of(members, true);
      const float w = r.right - r.left, h = r.top - r.bottom;
      if (w >= 30 && w <= 400 && h >= 10 && h <= 400) regions.push_back(std::move(r));
    }
    std::vector<std::pair<float, float>> by_y;  // (y, x) of every item
    for (const TextItem& it : items)
      if (!std::isnan(it.y)) by_y.emplace_back(it.y, it.x);
    std::sort(by_y.begin(), by_y.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& group : leftover_groups) {
      if (group.size() < 6) continue;
      RectRegion r = region_of(group, true);
      const float w = r.right - r.left, h = r.top - r.bottom;
      const float max_width = group.size() >= 30 ? 800.0f : 500.0f;
      if (!(h >= 100 && h <= 600 && w <= max_width)) continue;
      std::size_t near = 0;
      auto it = std::lower_bound(by_y.begin(), by_y.end(), r.bottom - 15,
                                 [](const auto& e, float v) { return e.first < v; });
      for (; it != by_y.end() && it->first <= r.top + 15 && near <= 5; ++it)
        if (it->second >= r.left - 15 && it->second <= r.right + 15) ++near;
      if (near > 5) {
        regions.push_back(std::move(r));
        from_leftover = true;
      }
    }
    if (regions.size() >= 2)
      while (merge_pass(regions)) {
      }
    if (regions.size() < 2 && !from_leftover) regions.clear();
  }
  if (regions.empty() && boxes.size() >= 4 && boxes.size() <= 6) {
    for (const auto& group : cluster_rects(boxes, 4)) {
      if (group.size() > 8) continue;
      std::vector<float> heights;
      for (const std::size_t i : group) heights.push_back(boxes[i].height);
      const float median = median_value(heights);
      std::vector<NormRect> chosen;
      for (const std::size_t i : group)
        if (boxes[i].height <= 4 * median) chosen.push_back(boxes[i]);
      if (chosen.size() <= 1) continue;
      // A single strip of boxes (a shaded header row) frames no panel: its
      // band would cut the table below it in two.
      const bool one_strip = std::all_of(chosen.begin(), chosen.end(), [&](const NormRect& b) {
        return std::fabs(b.y - chosen.front().y) <= 3 && std::fabs(box_top(b) - box_top(chosen.front())) <= 3;
      });
      if (one_strip) continue;
      RectRegion r = region_of(chosen, false);
      const float h = r.top - r.bottom;
      if (h >= 10 && h <= 300) regions.push_back(std::move(r));
    }
  }
  return regions;
}

}  // namespace morvath::tables
