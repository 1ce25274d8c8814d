#include "tables/charts/chart_region_finder.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "extract/layout/two_columns.h"
#include "tables/boxed/bar_chart.h"
#include "tables/boxed/box_geometry.h"
#include "tables/boxed/rect_clusters.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

constexpr std::size_t kMinRules = 27;

struct Vertical {
  float x = 0;
  float ylo = 0;
  float yhi = 0;
};
struct Horizontal {
  float y = 0;
  float xlo = 0;
  float xhi = 0;
};

bool anchored_at_origin(float x, float y) { return x < 5 && y < 5; }

float area_of(const ChartRegion& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

float overlap(float a0, float a1, float b0, float b1) { return std::fmax(0.0f, std::fmin(a1, b1) - std::fmax(a0, b0)); }

// Bar charts: groups of six or more touching boxes that the bar test accepts.
std::vector<ChartRegion> bar_chart_boxes(std::uint32_t page, std::span<const TextItem> items,
                                         std::span<const PdfRect> rects) {
  std::vector<NormRect> candidates;
  for (const PdfRect& r : rects) {
    if (r.page != page || !(std::fabs(r.width) >= 5) || !(std::fabs(r.height) >= 5)) continue;
    const NormRect box = normalise_rect(r);
    if (!anchored_at_origin(box.x, box.y)) candidates.push_back(box);
  }
  std::vector<ChartRegion> out;
  if (candidates.size() <= 5) return out;
  std::vector<NormRect> group_boxes;
  for (const auto& group : cluster_rects(candidates, 6)) {
    group_boxes.clear();
    for (const std::size_t i : group) group_boxes.push_back(candidates[i]);
    if (!is_bar_chart(items, group_boxes, page)) continue;
    ChartRegion box{group_boxes.front().x, group_boxes.front().y, box_right(group_boxes.front()),
                    box_top(group_boxes.front())};
    for (const NormRect& b : group_boxes) {
      box.x0 = std::fmin(box.x0, b.x);
      box.y0 = std::fmin(box.y0, b.y);
      box.x1 = std::fmax(box.x1, box_right(b));
      box.y1 = std::fmax(box.y1, box_top(b));
    }
    out.push_back(box);
  }
  return out;
}

// Bucket key of a ruling's rounded extent; neighbours are stepped in 64
// bits so that saturated keys cannot overflow.
std::int64_t extent_key(float v) { return kolvex::saturating_cast<std::int32_t>(std::round(v / 6.0f)); }

struct RunSpan {
  std::size_t first = 0;
  std::size_t end = 0;
};

// The runs a horizontal ruling spanning positions [j, e) marks; a function
// of (j, e) alone, so rulings over the same span share it.
std::vector<RunSpan> runs_over(std::span<const float> xs, std::size_t j, std::size_t e) {
  std::vector<RunSpan> runs;
  const std::size_t n = e - j - 1;
  std::vector<float> gaps;
  gaps.reserve(n);
  for (std::size_t i = j; i + 1 < e; ++i) gaps.push_back(xs[i + 1] - xs[i]);
  std::vector<float> sorted = gaps;
  std::sort(sorted.begin(), sorted.end(), kolvex::TotalLess{});
  const float q = sorted[n / 4];
  const float small = std::fmax(1.5f * q, 6.0f);
  const auto m = static_cast<std::size_t>(std::count_if(sorted.begin(), sorted.end(), [&](float g) { return g <= small; }));
  const float split = std::fmax(3 * q, 12.0f);
  std::size_t start = j;
  for (std::size_t i = j; i < e; ++i) {
    const bool last = i + 1 == e || !(gaps[i - j] <= split);
    if (!last) continue;
    if (i + 1 - start >= kMinRules && xs[i] - xs[start] >= 120) runs.push_back({start, i + 1});
    start = i + 1;
  }
  if (runs.empty()) {
    const float s = xs[e - 1] - xs[j];
    if (s <= 1.35f * q * static_cast<float>(n) && s >= 120 && n - m < 3) runs.push_back({j, e});
  }
  return runs;
}

std::vector<ChartRegion> axis_ruling_regions(std::uint32_t page, std::span<const TextItem> items,
                                             std::span<const PdfRect> rects, std::span<const LineSegment> segments,
                                             const ItemsOutsideRegions& items_outside) {
  std::vector<Vertical> verticals;
  std::vector<Horizontal> horizontals;
  for (const LineSegment& s : segments) {
    if (s.page != page) continue;
    const float dx = std::fabs(s.x2 - s.x1);
    const float dy = std::fabs(s.y2 - s.y1);
    if (!(std::hypot(dx, dy) >= 40)) continue;
    if (dy > 0.01f && dx / dy <= 0.035f)
      verticals.push_back({(s.x1 + s.x2) / 2, std::fmin(s.y1, s.y2), std::fmax(s.y1, s.y2)});
    else if (dx > 0.01f && dy / dx <= 0.035f)
      horizontals.push_back({(s.y1 + s.y2) / 2, std::fmin(s.x1, s.x2), std::fmax(s.x1, s.x2)});
  }
  if (verticals.size() < kMinRules || horizontals.size() < 3) return {};

  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> buckets;
  for (std::size_t i = 0; i < verticals.size(); ++i)
    buckets[{extent_key(verticals[i].ylo), extent_key(verticals[i].yhi)}].push_back(i);

  // Horizontal rulings by y, so each band takes only those crossing it.
  std::vector<std::size_t> by_y(horizontals.size());
  for (std::size_t i = 0; i < by_y.size(); ++i) by_y[i] = i;
  std::stable_sort(by_y.begin(), by_y.end(),
                   [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(horizontals[a].y, horizontals[b].y); });

  std::vector<ChartRegion> regions;
  std::vector<float> xs_raw;
  for (const auto& [key, members] : buckets) {
    double lo_sum = 0, hi_sum = 0;
    for (const std::size_t i : members) {
      lo_sum += verticals[i].ylo;
      hi_sum += verticals[i].yhi;
    }
    const double count = static_cast<double>(members.size());
    const float mean_lo = kolvex::narrow_to_float(lo_sum / count);
    const float mean_hi = kolvex::narrow_to_float(hi_sum / count);
    std::vector<std::size_t> group;
    for (std::int64_t a = -1; a <= 1; ++a)
      for (std::int64_t b = -1; b <= 1; ++b) {
        const auto found = buckets.find({key.first + a, key.second + b});
        if (found == buckets.end()) continue;
        for (const std::size_t i : found->second)
          if (std::fabs(verticals[i].ylo - mean_lo) <= 6 && std::fabs(verticals[i].yhi - mean_hi) <= 6)
            group.push_back(i);
      }
    if (group.size() < kMinRules) continue;
    xs_raw.clear();
    double glo = 0, ghi = 0;
    for (const std::size_t i : group) {
      xs_raw.push_back(verticals[i].x);
      glo += verticals[i].ylo;
      ghi += verticals[i].yhi;
    }
    const std::vector<float> xs = cluster_positions(xs_raw, 3);
    if (xs.size() < kMinRules) continue;
    const float bottom = kolvex::narrow_to_float(glo / static_cast<double>(group.size()));
    const float top = kolvex::narrow_to_float(ghi / static_cast<double>(group.size()));
    if (!(top - bottom >= 60)) continue;

    // Rulings in list order, as the run lists keep their y values in it.
    const auto lo_it = std::lower_bound(by_y.begin(), by_y.end(), bottom - 6, [&](std::size_t i, float v) {
      return kolvex::TotalLess{}(horizontals[i].y + 0.0f, v + 0.0f);
    });
    const auto hi_it = std::upper_bound(lo_it, by_y.end(), top + 6, [&](float v, std::size_t i) {
      return kolvex::TotalLess{}(v + 0.0f, horizontals[i].y + 0.0f);
    });
    std::vector<std::size_t> crossing(lo_it, hi_it);
    std::sort(crossing.begin(), crossing.end());

    std::map<std::pair<std::size_t, std::size_t>, std::vector<float>> run_map;
    std::map<std::pair<std::size_t, std::size_t>, std::vector<RunSpan>> memo;
    for (const std::size_t hi_index : crossing) {
      const Horizontal& h = horizontals[hi_index];
      if (!(bottom - 6 <= h.y && h.y <= top + 6)) continue;
      const auto j = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), h.xlo - 6) - xs.begin());
      const auto e = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), h.xhi + 6) - xs.begin());
      if (e < j || e - j < kMinRules) continue;
      auto found = memo.find({j, e});
      if (found == memo.end()) found = memo.emplace(std::pair{j, e}, runs_over(xs, j, e)).first;
      for (const RunSpan& run : found->second) run_map[{run.first, run.end}].push_back(h.y);
    }
    for (const auto& [span, ys] : run_map)
      if (cluster_positions(ys, 3).size() >= 3)
        regions.push_back({xs[span.first], bottom, xs[span.second - 1], top});
  }

  std::stable_sort(regions.begin(), regions.end(),
                   [](const ChartRegion& a, const ChartRegion& b) { return kolvex::TotalLess{}(area_of(a), area_of(b)); });
  std::vector<ChartRegion> kept;
  for (const ChartRegion& r : regions) {
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const ChartRegion& k) {
      const float inter = overlap(r.x0, r.x1, k.x0, k.x1) * overlap(r.y0, r.y1, k.y0, k.y1);
      return inter >= 0.8f * std::fmin(area_of(r), area_of(k));
    });
    if (!repeated) kept.push_back(r);
  }

  std::vector<ChartRegion> framed;
  for (const ChartRegion& c : kept) {
    std::optional<std::pair<ChartRegion, float>> best;
    for (const PdfRect& rect : rects) {
      if (rect.page != page) continue;
      const auto frame = find_region_frame(c, kept, rect);
      if (frame && (!best || kolvex::TotalLess{}(frame->second, best->second))) best = frame;
    }
    framed.push_back(best ? best->first : ChartRegion{c.x0 - 20, c.y0 - 20, c.x1 + 20, c.y1 + 20});
  }
  std::stable_sort(framed.begin(), framed.end(), [](const ChartRegion& a, const ChartRegion& b) {
    if (kolvex::total_order_key(a.x0) != kolvex::total_order_key(b.x0)) return kolvex::TotalLess{}(a.x0, b.x0);
    return kolvex::TotalLess{}(a.y0, b.y0);
  });
  std::vector<ChartRegion> distinct;
  for (const ChartRegion& r : framed) {
    if (!distinct.empty()) {
      const ChartRegion& k = distinct.back();
      if (std::fabs(r.x0 - k.x0) <= 6 && std::fabs(r.y0 - k.y0) <= 6 && std::fabs(r.x1 - k.x1) <= 6 &&
          std::fabs(r.y1 - k.y1) <= 6)
        continue;
    }
    distinct.push_back(r);
  }

  std::vector<ChartRegion> out;
  for (const ChartRegion& r : distinct) {
    const std::vector<TextItem> outside = items_outside ? items_outside(items, std::span(&r, 1))
                                                        : std::vector<TextItem>(items.begin(), items.end());
    const auto split = detect_two_column_layout(outside);
    if (split && *split - r.x0 >= 40 && r.x1 - *split >= 40) out.push_back(r);
  }
  return out;
}

}  // namespace

std::optional<std::pair<ChartRegion, float>> find_region_frame(const ChartRegion& c,
                                                               std::span<const ChartRegion> regions,
                                                               const PdfRect& rect) {
  const NormRect box = normalise_rect(rect);
  const float rx0 = box.x, ry0 = box.y, w = box.width, h = box.height;
  const float rx1 = rx0 + w, ry1 = ry0 + h;
  // The cheap tests first: most rectangles do not hold the region.
  if (!(rx0 <= c.x0 + 6 && rx1 >= c.x1 - 6 && ry0 <= c.y0 + 6 && ry1 >= c.y1 - 6)) return std::nullopt;
  if (anchored_at_origin(rx0, ry0)) return std::nullopt;
  std::size_t members = 0;
  ChartRegion u{};
  for (const ChartRegion& r : regions) {
    if (!(rx0 <= r.x0 + 6 && rx1 >= r.x1 - 6 && ry1 >= r.y1 - 6 && ry0 <= r.y0 + 6)) continue;
    if (++members > 4) return std::nullopt;
    u = members == 1 ? r : ChartRegion{std::fmin(u.x0, r.x0), std::fmin(u.y0, r.y0), std::fmax(u.x1, r.x1),
                                       std::fmax(u.y1, r.y1)};
    if (r.x0 == c.x0 && r.y0 == c.y0 && r.x1 == c.x1 && r.y1 == c.y1) continue;
    const float min_h = std::fmin(r.y1 - r.y0, c.y1 - c.y0);
    const float min_w = std::fmin(r.x1 - r.x0, c.x1 - c.x0);
    const float v_overlap = overlap(r.y0, r.y1, c.y0, c.y1);
    const float h_overlap = overlap(r.x0, r.x1, c.x0, c.x1);
    const float h_gap = std::fmax(0.0f, std::fmax(r.x0 - c.x1, c.x0 - r.x1));
    const float v_gap = std::fmax(0.0f, std::fmax(r.y0 - c.y1, c.y0 - r.y1));
    const bool beside = v_overlap >= 0.5f * min_h && h_gap <= 0.5f * min_w;
    const bool stacked = h_overlap >= 0.5f * min_w && v_gap <= 0.5f * min_h;
    if (!beside && !stacked) return std::nullopt;
  }
  if (members == 0) return std::nullopt;
  if (!(w <= 2 * (u.x1 - u.x0)) || !(h <= 4 * (u.y1 - u.y0))) return std::nullopt;
  return std::pair{ChartRegion{rx0, ry0, rx1, ry1}, w * h};
}

std::vector<ChartRegion> find_chart_regions(std::uint32_t page, std::span<const TextItem> page_items,
                                            std::span<const PdfRect> rects, std::span<const LineSegment> segments,
                                            const ItemsOutsideRegions& items_outside) {
  std::vector<TextItem> items;
  for (const TextItem& item : page_items)
    if (!item.kind.is_image()) items.push_back(item);

  std::vector<ChartRegion> boxes = bar_chart_boxes(page, items, rects);
  for (const ChartRegion& r : axis_ruling_regions(page, items, rects, segments, items_outside)) boxes.push_back(r);

  std::vector<ChartRegion> kept;
  for (ChartRegion box : boxes) {
    box = {std::fmin(box.x0, box.x1), std::fmin(box.y0, box.y1), std::fmax(box.x0, box.x1),
           std::fmax(box.y0, box.y1)};
    for (std::size_t i = 0; i < kept.size();) {
      const ChartRegion& k = kept[i];
      if (k.x0 <= box.x1 + 3 && box.x0 <= k.x1 + 3 && k.y0 <= box.y1 + 3 && box.y0 <= k.y1 + 3) {
        box = {std::fmin(box.x0, k.x0), std::fmin(box.y0, k.y0), std::fmax(box.x1, k.x1), std::fmax(box.y1, k.y1)};
        kept[i] = kept.back();
        kept.pop_back();
      } else {
        ++i;
      }
    }
    kept.push_back(box);
  }
  return kept;
}

std::map<std::uint32_t, std::vector<ChartRegion>> find_document_chart_regions(
    const std::map<std::uint32_t, std::vector<TextItem>>& items_by_page, std::span<const PdfRect> rects,
    std::span<const LineSegment> segments, const ItemsOutsideRegions& items_outside) {
  // One pass buckets the shapes by page; each page then reads its own.
  std::map<std::uint32_t, std::vector<PdfRect>> rects_by_page;
  std::map<std::uint32_t, std::vector<LineSegment>> segments_by_page;
  for (const PdfRect& r : rects)
    if (items_by_page.contains(r.page)) rects_by_page[r.page].push_back(r);
  for (const LineSegment& s : segments)
    if (items_by_page.contains(s.page)) segments_by_page[s.page].push_back(s);
  std::map<std::uint32_t, std::vector<ChartRegion>> out;
  const std::vector<PdfRect> no_rects;
  const std::vector<LineSegment> no_segments;
  for (const auto& [page, items] : items_by_page) {
    if (items.empty()) continue;
    const auto r = rects_by_page.find(page);
    const auto s = segments_by_page.find(page);
    auto regions = find_chart_regions(page, items, r == rects_by_page.end() ? no_rects : r->second,
                                      s == segments_by_page.end() ? no_segments : s->second, items_outside);
    if (!regions.empty()) out.emplace(page, std::move(regions));
  }
  return out;
}

}  // namespace morvath::tables
