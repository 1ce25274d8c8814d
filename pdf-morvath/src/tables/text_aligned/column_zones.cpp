#include "tables/text_aligned/column_zones.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace morvath::tables {

std::vector<Zone> column_zones(const std::vector<RowSpan>& spans, std::size_t stray_rows) {
  // Each row's spans merged first, so a row counts once at any point.
  std::vector<RowSpan> sorted;
  for (const RowSpan& s : spans)
    if (std::isfinite(s.left) && std::isfinite(s.right) && s.right > s.left) sorted.push_back(s);
  std::stable_sort(sorted.begin(), sorted.end(), [](const RowSpan& a, const RowSpan& b) {
    return a.row != b.row ? a.row < b.row : kolvex::TotalLess{}(a.left, b.left);
  });
  std::vector<std::pair<float, int>> events;
  for (std::size_t i = 0; i < sorted.size();) {
    const std::size_t row = sorted[i].row;
    float left = sorted[i].left;
    float right = sorted[i].right;
    for (++i; i < sorted.size() && sorted[i].row == row; ++i) {
      if (sorted[i].left > right) {
        events.emplace_back(left, 1);
        events.emplace_back(right, -1);
        left = sorted[i].left;
      }
      right = std::max(right, sorted[i].right);
    }
    events.emplace_back(left, 1);
    events.emplace_back(right, -1);
  }
  // Ends before starts at one point: touching spans leave no coverage gap
  // open, but no zone either.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  std::vector<Zone> zones;
  std::size_t depth = 0;
  float open = 0;
  for (const auto& [x, step] : events) {
    if (step > 0) {
      if (++depth == stray_rows + 1) open = x;
    } else {
      if (depth-- == stray_rows + 1 && x > open) {
        if (!zones.empty() && zones.back().second >= open) zones.back().second = x;
        else zones.emplace_back(open, x);
      }
    }
  }
  return zones;
}

std::optional<std::size_t> zone_of(const std::vector<Zone>& zones, float left, float right, float reach) {
  if (zones.empty() || !std::isfinite(left) || !std::isfinite(right)) return std::nullopt;
  right = std::max(right, left);
  // Zones are ordered and apart: the first one ending after `left` and the
  // ones after it up to `right` are the only candidates.
  const auto first = std::lower_bound(zones.begin(), zones.end(), left,
                                      [](const Zone& z, float v) { return z.second <= v; });
  std::optional<std::size_t> best;
  float best_overlap = 0;
  for (auto it = first; it != zones.end() && it->first < right; ++it) {
    const float overlap = std::min(right, it->second) - std::max(left, it->first);
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = static_cast<std::size_t>(it - zones.begin());
    }
  }
  if (best) return best;
  float best_distance = reach;
  for (auto it = first == zones.begin() ? first : first - 1; it != zones.end() && it <= first; ++it) {
    const float distance = std::max(it->first - right, left - it->second);
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<std::size_t>(it - zones.begin());
    }
  }
  return best;
}

}  // namespace morvath::tables
