#include "tables/text_aligned/strike_regions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "base/numeric.h"

namespace morvath::tables {
namespace {

using Range = std::pair<float, float>;

constexpr float band_reach = 8.0f;
constexpr float run_reach = 64.0f;
constexpr float widen = 12.0f;
constexpr float margin = 36.0f;

std::optional<std::size_t> region_of(const std::vector<StrikeRegion>& regions, float y) {
  const auto it = std::partition_point(regions.begin(), regions.end(),
                                       [y](const StrikeRegion& r) { return !(r.y_hi >= y); });
  if (it == regions.end() || !(y >= it->y_lo)) return std::nullopt;
  return static_cast<std::size_t>(it - regions.begin());
}

// The first range whose x1 is at least x, when its x0 is at most `right`.
bool overlaps(const std::vector<Range>& ranges, float x, float right) {
  const auto it = std::partition_point(ranges.begin(), ranges.end(), [x](const Range& r) { return !(r.second >= x); });
  return it != ranges.end() && it->first <= right;
}

bool stands_in(const std::vector<Range>& columns, float x) { return overlaps(columns, x, x); }

// Up to three distinct rows (more than 8 apart) among the given baselines.
template <class Pred>
std::size_t distinct_rows(std::span<const TextItem* const> cluster, Pred pred) {
  std::vector<float> seen;
  for (const TextItem* item : cluster) {
    if (!pred(*item)) continue;
    if (std::all_of(seen.begin(), seen.end(), [&](float y) { return std::fabs(item->y - y) > band_reach; }))
      seen.push_back(item->y);
    if (seen.size() == 3) break;
  }
  return seen.size();
}

std::vector<Range> find_underlined_columns(const StrikeRegion& region, const std::vector<const TextItem*>& items) {
  std::vector<Range> columns;
  std::size_t i = 0;
  while (i < items.size()) {
    std::size_t end = i + 1;
    while (end < items.size() && items[end]->x - items[i]->x <= 4.0f) ++end;
    const std::span<const TextItem* const> cluster(items.data() + i, end - i);
    const bool rows = distinct_rows(cluster, [](const TextItem&) { return true; }) == 3;
    const std::size_t underlined = distinct_rows(cluster, [](const TextItem& t) { return t.is_underlined; });
    if (rows && underlined >= (region.wide ? 2u : 1u)) {
      const Range range{items[i]->x - 4.0f, cluster.back()->x + 4.0f};
      if (!columns.empty() && range.first <= columns.back().second)
        columns.back().second = std::max(columns.back().second, range.second);
      else
        columns.push_back(range);
    }
    i = end;
  }
  return columns;
}

}  // namespace

std::vector<StrikeRegion> find_strike_regions(std::span<const TextItem> items, float page_text_width) {
  std::vector<const TextItem*> struck;
  for (const TextItem& item : items)
    if (item.is_strikethrough) struck.push_back(&item);
  std::stable_sort(struck.begin(), struck.end(),
                   [](const TextItem* a, const TextItem* b) { return kolvex::TotalLess{}(a->y, b->y); });
  struct Band {
    float y;
    std::vector<Range> ranges;
  };
  std::vector<Band> bands;
  for (const TextItem* item : struck) {
    if (bands.empty() || !(std::fabs(item->y - bands.back().y) <= band_reach)) bands.push_back({item->y, {}});
    bands.back().ranges.emplace_back(item->x, item->x + item->width);
  }
  std::vector<StrikeRegion> regions;
  std::size_t start = 0;
  while (start < bands.size()) {
    std::size_t end = start + 1;
    while (end < bands.size() && bands[end].y - bands[end - 1].y <= run_reach) ++end;
    if (end - start >= 2) {
      std::vector<Range> ranges;
      for (std::size_t b = start; b < end; ++b) ranges.insert(ranges.end(), bands[b].ranges.begin(), bands[b].ranges.end());
      std::stable_sort(ranges.begin(), ranges.end(),
                       [](const Range& a, const Range& b) { return kolvex::TotalLess{}(a.first, b.first); });
      std::vector<Range> merged;
      for (const Range& r : ranges) {
        if (!merged.empty() && r.first - merged.back().second <= 0.2f * page_text_width)
          merged.back().second = std::max(merged.back().second, r.second);
        else
          merged.push_back(r);
      }
      float covered = 0;
      for (Range& r : merged) {
        covered += r.second - r.first;
        r.first -= widen;
        r.second += widen;
      }
      regions.push_back({std::move(merged), bands[start].y - margin, bands[end - 1].y + margin,
                         covered >= 0.35f * page_text_width});
    }
    start = end;
  }
  for (std::size_t r = 0; r + 1 < regions.size(); ++r)
    if (regions[r].y_hi >= regions[r + 1].y_lo) {
      const float mid = (regions[r].y_hi + regions[r + 1].y_lo) / 2.0f;
      regions[r].y_hi = regions[r + 1].y_lo = mid;
    }
  return regions;
}

Eligibility mark_eligible_items(std::span<const TextItem> items, float page_text_width) {
  Eligibility out;
  out.eligible.assign(items.size(), true);
  const std::vector<StrikeRegion> regions = find_strike_regions(items, page_text_width);
  if (regions.empty()) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].is_strikethrough) out.eligible[i] = false;
    return out;
  }
  std::vector<std::size_t> by_x;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].is_strikethrough) by_x.push_back(i);
  std::stable_sort(by_x.begin(), by_x.end(),
                   [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(items[a].x, items[b].x); });
  std::vector<std::vector<const TextItem*>> assigned(regions.size());
  for (const std::size_t i : by_x) {
    const TextItem& item = items[i];
    const auto r = region_of(regions, item.y);
    if (r && overlaps(regions[*r].intervals, item.x, item.x + item.width)) assigned[*r].push_back(&item);
  }
  std::vector<std::vector<Range>> columns(regions.size());
  for (std::size_t r = 0; r < regions.size(); ++r) columns[r] = find_underlined_columns(regions[r], assigned[r]);

  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    const auto r = region_of(regions, item.y);
    const bool horizontal = r && overlaps(regions[*r].intervals, item.x, item.x + item.width);
    const bool in_column = r && stands_in(columns[*r], item.x);
    if (r && item.is_underlined && horizontal && in_column) out.protected_items.insert(i);
    if (item.is_strikethrough) {
      out.eligible[i] = false;
    } else if (!r) {
      out.eligible[i] = true;
    } else if (regions[*r].wide && columns[*r].empty()) {
      out.eligible[i] = false;
    } else if (!horizontal) {
      out.eligible[i] = true;
    } else {
      out.eligible[i] = in_column;
    }
  }
  return out;
}

}  // namespace morvath::tables
