#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "tables/text_aligned/first_band.h"
#include "tables/text_aligned/heuristic_grid.h"
#include "tables/text_aligned/heuristic_passes.h"

namespace morvath::tables {
namespace {

constexpr float start_reach = 20.0f;
constexpr float partner_reach = 10.0f;
// Rows of a group compared pairwise; a larger group (which no table of at
// most 200 rows comes from) compares each row with this many neighbours.
constexpr std::size_t full_score_rows = 400;

struct AlignedRow {
  float y = 0;
  std::vector<float> starts;
};

// Starts of `a` with a start of `b` less than the reach away (b ascending).
std::size_t partners(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t count = 0;
  for (const float x : a) {
    const auto it = std::lower_bound(b.begin(), b.end(), x, kolvex::TotalLess{});
    const bool right = it != b.end() && std::fabs(*it - x) < partner_reach;
    const bool left = it != b.begin() && std::fabs(*(it - 1) - x) < partner_reach;
    if (right || left) ++count;
  }
  return count;
}

}  // namespace

float alignment_score(const std::vector<std::vector<float>>& rows) {
  const std::size_t g = rows.size();
  if (g < 2) return 0;
  const std::size_t reach = g <= full_score_rows ? g : 64;
  double total = 0;
  std::size_t pairs = 0;
  for (std::size_t a = 0; a < g; ++a)
    for (std::size_t b = a + 1; b < g && b - a <= reach; ++b) {
      const std::size_t larger = std::max(rows[a].size(), rows[b].size());
      if (larger == 0) continue;
      total += static_cast<double>(static_cast<float>(partners(rows[a], rows[b]) + partners(rows[b], rows[a])) /
                                   static_cast<float>(2 * larger));
      ++pairs;
    }
  return pairs == 0 ? 0.0f : static_cast<float>(total / static_cast<double>(pairs));
}

void detect_body_tables(const FragmentView& view, const std::unordered_set<std::size_t>& used,
                        std::vector<DetectedTable>& out) {
  const float lo_size = std::max(6.0f, 0.85f * view.body_font_size);
  const float hi_size = 1.05f * view.body_font_size;
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < view.fragments.size(); ++i) {
    const float s = view.fragments[i].font_size;
    if (!used.contains(i) && view.eligible[i] && lo_size <= s && s <= hi_size) candidates.push_back(i);
  }
  if (candidates.size() < 6) return;

  FirstBandIndex index(8.0f);
  std::vector<std::pair<float, std::vector<float>>> bands;
  for (const std::size_t i : candidates) {
    if (view.attached_to_large[i]) continue;
    const TextItem& f = view.fragments[i];
    const std::size_t b = index.band_of(f.y);
    if (b == bands.size()) bands.push_back({f.y, {}});
    bands[b].second.push_back(f.x);
  }
  if (bands.empty()) return;
  std::vector<AlignedRow> rows;
  for (auto& [y, xs] : bands) {
    std::stable_sort(xs.begin(), xs.end(), kolvex::TotalLess{});
    std::vector<float> starts{xs.front()};
    for (std::size_t k = 1; k < xs.size(); ++k)
      if (xs[k] - starts.back() > start_reach) starts.push_back(xs[k]);
    if (starts.size() >= 2) rows.push_back({y, std::move(starts)});
  }
  if (rows.size() < 3) return;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const AlignedRow& a, const AlignedRow& b) { return kolvex::TotalLess{}(a.y, b.y); });
  std::vector<float> gaps;
  for (std::size_t k = 1; k < rows.size(); ++k) gaps.push_back(std::fabs(rows[k].y - rows[k - 1].y));
  std::stable_sort(gaps.begin(), gaps.end(), kolvex::TotalLess{});
  const float split_gap = std::max(3.0f * gaps[gaps.size() / 2], 25.0f);

  std::vector<std::pair<float, float>> regions;
  std::size_t start = 0;
  while (start < rows.size()) {
    std::size_t end = start + 1;
    while (end < rows.size() && rows[end].y - rows[end - 1].y <= split_gap) ++end;
    if (end - start >= 3) {
      std::vector<std::vector<float>> starts;
      for (std::size_t k = start; k < end; ++k) starts.push_back(rows[k].starts);
      if (alignment_score(starts) >= 0.5f) regions.emplace_back(rows[start].y - 5.0f, rows[end - 1].y + 5.0f);
    }
    start = end;
  }

  std::vector<std::size_t> by_y = candidates;
  std::stable_sort(by_y.begin(), by_y.end(), [&](std::size_t a, std::size_t b) {
    return kolvex::TotalLess{}(view.fragments[a].y, view.fragments[b].y);
  });
  for (const auto& [lo, hi] : regions) {
    std::vector<std::size_t> in_region;
    for (auto it = std::lower_bound(by_y.begin(), by_y.end(), lo,
                                    [&](std::size_t i, float v) { return kolvex::TotalLess{}(view.fragments[i].y, v); });
         it != by_y.end() && view.fragments[*it].y <= hi; ++it)
      if (lo <= view.fragments[*it].y) in_region.push_back(*it);
    if (in_region.size() < 6) continue;
    std::sort(in_region.begin(), in_region.end());
    std::vector<GridEntry> members;
    for (const std::size_t i : in_region) members.push_back({i, &view.fragments[i], view.split_piece[i]});
    if (auto table = build_heuristic_grid(members, true, view.attached_to_large)) out.push_back(std::move(*table));
  }
}

}  // namespace morvath::tables
