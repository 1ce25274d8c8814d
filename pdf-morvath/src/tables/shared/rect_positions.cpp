#include "tables/shared/rect_positions.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace morvath::tables {

std::vector<float> cluster_positions(std::span<const float> positions, float tolerance) {
  std::vector<float> sorted(positions.begin(), positions.end());
  std::stable_sort(sorted.begin(), sorted.end(), kolvex::TotalLess{});
  std::vector<float> kept;
  for (const float v : sorted)
    if (kept.empty() || !(std::fabs(v - kept.back()) <= tolerance)) kept.push_back(v);
  return kept;
}

std::vector<float> cluster_positions_adaptive(std::span<const ItemRef> items) {
  std::vector<const TextItem*> order;
  order.reserve(items.size());
  for (const ItemRef& ref : items) order.push_back(ref.second);
  std::stable_sort(order.begin(), order.end(), [](const TextItem* a, const TextItem* b) {
    const auto ka = kolvex::total_order_key(a->y), kb = kolvex::total_order_key(b->y);
    if (ka != kb) return ka < kb;
    return kolvex::total_order_key(a->x) < kolvex::total_order_key(b->x);
  });
  std::vector<float> starts;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TextItem& it = *order[i];
    if (i > 0) {
      const TextItem& prev = *order[i - 1];
      const float gap = it.x - (prev.x + prev.width);
      // Fragments of one word written as separate pieces count once.
      if (it.x >= prev.x && gap > -4.0f && gap < 2.0f && std::fabs(prev.y - it.y) <= 2.0f) continue;
    }
    starts.push_back(it.x);
  }
  if (starts.empty()) return {};
  std::stable_sort(starts.begin(), starts.end(), kolvex::TotalLess{});
  const float spacing =
      starts.size() >= 2 ? (starts.back() - starts.front()) / static_cast<float>(starts.size() - 1) : 60.0f;
  const float tolerance = std::min(std::max(spacing, 15.0f), 50.0f);

  std::vector<float> means;
  std::size_t count = 0;
  float group_sum = 0;
  for (const float s : starts) {
    if (count > 0) {
      const float mean = group_sum / static_cast<float>(count);
      if (!(s - mean > tolerance)) {
        group_sum += s;
        ++count;
        continue;
      }
      means.push_back(mean);
    }
    group_sum = s;
    count = 1;
  }
  means.push_back(group_sum / static_cast<float>(count));

  const std::size_t q = items.size() / means.size();
  const std::size_t min_support = q / 4 >= 3 ? q / 4 : 2;
  // Support counts by bisection over the sorted x values.
  std::vector<float> xs;
  xs.reserve(items.size());
  for (const ItemRef& ref : items) xs.push_back(ref.second->x);
  std::vector<float> finite;
  for (const float x : xs)
    if (!std::isnan(x)) finite.push_back(x);
  std::sort(finite.begin(), finite.end());
  std::vector<float> kept;
  for (const float m : means) {
    std::size_t support = 0;
    if (!std::isnan(m) && !std::isnan(tolerance)) {
      // |x - m| < tolerance, strictly, counted in float as the comparison is.
      auto lo = std::partition_point(finite.begin(), finite.end(), [&](float x) { return !(std::fabs(x - m) < tolerance) && x < m; });
      auto hi = std::partition_point(lo, finite.end(), [&](float x) { return std::fabs(x - m) < tolerance || x < m; });
      support = static_cast<std::size_t>(hi - lo);
    }
    if (support >= min_support) kept.push_back(m);
  }
  return kept;
}

std::vector<float> band_midpoints(std::span<const float> edges, std::size_t first, std::size_t end) {
  std::vector<float> mids;
  for (std::size_t i = first; i < end && i + 1 < edges.size(); ++i) mids.push_back((edges[i] + edges[i + 1]) * 0.5f);
  return mids;
}

bool has_dominant_cell(const CellRows& grid) {
  std::size_t max = 0;
  std::size_t total = 0;
  for (const auto& row : grid)
    for (const std::string& cell : row) {
      const std::size_t n = split_words(cell).size();
      max = std::max(max, n);
      total += n;
    }
  return max >= 60 && 3 * max >= total;
}

float median_value(std::vector<float> values) {
  if (values.empty()) return 0;
  std::stable_sort(values.begin(), values.end(), kolvex::TotalLess{});
  return values[values.size() / 2];
}

}  // namespace morvath::tables
