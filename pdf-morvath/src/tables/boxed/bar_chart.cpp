#include "tables/boxed/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Bar {
  float thickness, length, position, base;
};

Bar read_bar(const NormRect& b, BarOrientation o) {
  if (o == BarOrientation::Vertical) return {b.width, b.height, b.x, b.y};
  return {b.height, b.width, b.y, b.x};
}

// An item whose trimmed text is mostly not numeric: a bar holding one is
// labelled with words.
bool is_word_label(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  std::size_t chars = 0, numeric = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    ++chars;
    if ((c >= U'0' && c <= U'9') || c == U',' || c == U'.' || c == U'%' || c == U'-') ++numeric;
  }
  return 2 * numeric < chars;
}

// For every box, whether a word-labelled item of the page lies inside it:
// offline rectangle counts over the items' (centre, baseline) points.
std::vector<bool> boxes_holding_words(std::span<const NormRect> boxes, std::span<const TextItem> items,
                                      std::uint32_t page) {
  std::vector<std::pair<float, float>> points;  // (centre, y)
  for (const TextItem& it : items) {
    if (it.page != page || !is_word_label(it.text)) continue;
    const float centre = it.x + it.width / 2;
    if (std::isnan(centre) || std::isnan(it.y)) continue;
    points.emplace_back(centre, it.y);
  }
  std::vector<bool> holds(boxes.size(), false);
  if (points.empty()) return holds;
  std::sort(points.begin(), points.end());
  std::vector<float> ys;
  for (const auto& p : points) ys.push_back(p.second);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<long> tree(ys.size() + 1, 0);
  auto add = [&](std::size_t i) {
    for (++i; i < tree.size(); i += i & (~i + 1)) ++tree[i];
  };
  auto prefix = [&](std::size_t n) {  // points with y rank < n
    long s = 0;
    for (; n > 0; n -= n & (~n + 1)) s += tree[n];
    return s;
  };
  struct Query {
    float x;
    bool inclusive;  // count centres <= x, else < x
    std::size_t box;
    int sign;
  };
  std::vector<Query> queries;
  std::vector<std::pair<std::size_t, std::size_t>> yr(boxes.size());
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    const NormRect& r = boxes[b];
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1) || x1 < x0 || y1 < y0) continue;
    yr[b] = {static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), y0) - ys.begin()),
             static_cast<std::size_t>(std::upper_bound(ys.begin(), ys.end(), y1) - ys.begin())};
    queries.push_back({x1, true, b, +1});
    queries.push_back({x0, false, b, -1});
  }
  std::sort(queries.begin(), queries.end(), [](const Query& a, const Query& b) {
    if (a.x != b.x) return a.x < b.x;
    return !a.inclusive && b.inclusive;
  });
  std::vector<long> count(boxes.size(), 0);
  std::size_t next = 0;
  for (const Query& q : queries) {
    while (next < points.size() && (q.inclusive ? points[next].first <= q.x : points[next].first < q.x)) {
      add(static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), points[next].second) - ys.begin()));
      ++next;
    }
    count[q.box] += q.sign * (prefix(yr[q.box].second) - prefix(yr[q.box].first));
  }
  for (std::size_t b = 0; b < boxes.size(); ++b) holds[b] = count[b] > 0;
  return holds;
}

// Min and max position over bars ranked by length, bars entering and
// leaving as a window over their bases slides.
class PositionTree {
 public:
  explicit PositionTree(std::size_t n) : n_(n) {
    lo_.assign(2 * n, kInf);
    hi_.assign(2 * n, -kInf);
  }
  void set(std::size_t i, float v, bool present) {
    i += n_;
    lo_[i] = present ? v : kInf;
    hi_[i] = present ? v : -kInf;
    for (i /= 2; i >= 1; i /= 2) {
      lo_[i] = std::min(lo_[2 * i], lo_[2 * i + 1]);
      hi_[i] = std::max(hi_[2 * i], hi_[2 * i + 1]);
    }
  }
  std::pair<float, float> range(std::size_t a, std::size_t z) const {
    float lo = kInf, hi = -kInf;
    for (a += n_, z += n_; a < z; a /= 2, z /= 2) {
      if (a & 1) lo = std::min(lo, lo_[a]), hi = std::max(hi, hi_[a]), ++a;
      if (z & 1) --z, lo = std::min(lo, lo_[z]), hi = std::max(hi, hi_[z]);
    }
    return {lo, hi};
  }

 private:
  std::size_t n_;
  std::vector<float> lo_, hi_;
};

// Bars with another bar more than 2 away in position, within 3 in base and
// within 3 in length.
std::size_t count_twins(const std::vector<Bar>& bars) {
  std::vector<std::size_t> usable;
  for (std::size_t i = 0; i < bars.size(); ++i)
    if (!std::isnan(bars[i].base) && !std::isnan(bars[i].length) && !std::isnan(bars[i].position) &&
        std::isfinite(bars[i].base))
      usable.push_back(i);
  const std::size_t k = usable.size();
  if (k < 2) return 0;
  std::vector<std::size_t> by_len = usable;
  std::sort(by_len.begin(), by_len.end(), [&](std::size_t a, std::size_t b) { return bars[a].length < bars[b].length; });
  std::vector<std::size_t> rank(bars.size());
  std::vector<float> lengths;
  for (std::size_t r = 0; r < k; ++r) {
    rank[by_len[r]] = r;
    lengths.push_back(bars[by_len[r]].length);
  }
  std::vector<std::size_t> by_base = usable;
  std::sort(by_base.begin(), by_base.end(), [&](std::size_t a, std::size_t b) { return bars[a].base < bars[b].base; });
  PositionTree tree(k);
  std::size_t enter = 0, leave = 0, twins = 0;
  for (const std::size_t i : by_base) {
    const Bar& bar = bars[i];
    while (enter < k && bars[by_base[enter]].base - bar.base <= 3) {
      tree.set(rank[by_base[enter]], bars[by_base[enter]].position, true);
      ++enter;
    }
    while (leave < k && bar.base - bars[by_base[leave]].base > 3) {
      tree.set(rank[by_base[leave]], 0, false);
      ++leave;
    }
    const auto a = static_cast<std::size_t>(
        std::partition_point(lengths.begin(), lengths.end(), [&](float l) { return l - bar.length < -3; }) -
        lengths.begin());
    const auto z = static_cast<std::size_t>(
        std::partition_point(lengths.begin(), lengths.end(), [&](float l) { return l - bar.length <= 3; }) -
        lengths.begin());
    const auto [lo, hi] = tree.range(a, z);
    if (hi - bar.position > 2 || bar.position - lo > 2) ++twins;
  }
  return twins;
}

struct Band {
  float y0, y1;
  std::vector<std::pair<float, float>> spans;
};

std::vector<Band> group_bands(std::span<const NormRect> boxes) {
  std::vector<Band> bands;
  for (const NormRect& b : boxes) {
    if (!(b.width >= 5 && b.height >= 5)) continue;
    const float top = box_top(b);
    auto it = std::find_if(bands.begin(), bands.end(), [&](const Band& band) {
      return std::fabs(band.y0 - b.y) <= 3 && std::fabs(band.y1 - top) <= 3;
    });
    if (it == bands.end()) bands.push_back({b.y, top, {{b.x, box_right(b)}}});
    else it->spans.emplace_back(b.x, box_right(b));
  }
  return bands;
}

void sort_spans(std::vector<std::pair<float, float>>& spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
    const auto ka = kolvex::total_order_key(a.first), kb = kolvex::total_order_key(b.first);
    if (ka != kb) return ka < kb;
    return kolvex::total_order_key(a.second) < kolvex::total_order_key(b.second);
  });
}

bool labelled_stacked_bars(std::span<const TextItem> items, std::span<const NormRect> boxes, std::uint32_t page) {
  std::vector<Band> kept;
  for (Band& band : group_bands(boxes)) {
    if (band.spans.size() < 3) continue;
    sort_spans(band.spans);
    bool touching = true;
    for (std::size_t i = 1; i < band.spans.size(); ++i)
      if (!(std::fabs(band.spans[i].first - band.spans[i - 1].second) <= 3)) touching = false;
    if (touching) kept.push_back(std::move(band));
  }
  if (kept.size() < 4) return false;
  std::stable_sort(kept.begin(), kept.end(), [](const Band& a, const Band& b) { return kolvex::TotalLess{}(a.y0, b.y0); });
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    const float bound = std::max(0.25f * std::min(kept[i].y1 - kept[i].y0, kept[i + 1].y1 - kept[i + 1].y0), 2.0f);
    if (kept[i + 1].y0 - kept[i].y1 < bound) return false;
  }
  const auto& first = kept.front().spans;
  std::size_t misaligned = 0;
  for (std::size_t b = 1; b < kept.size(); ++b) {
    const auto& spans = kept[b].spans;
    if (spans.size() != first.size()) continue;
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
      if (std::fabs(spans[i].second - first[i].second) > 3) {
        ++misaligned;
        break;
      }
  }
  if (misaligned < 2) return false;
  float lo = kInf, hi = -kInf;
  for (const Band& band : kept)
    for (const auto& s : band.spans) {
      lo = std::fmin(lo, s.first);
      hi = std::fmax(hi, s.second);
    }
  // Items by vertical centre, so each band reads only its own neighbours.
  std::vector<std::pair<float, const TextItem*>> by_centre;
  for (const TextItem& it : items)
    if (it.page == page && !kolvex::is_blank(it.text) && !std::isnan(it.y + it.height / 2))
      by_centre.emplace_back(it.y + it.height / 2, &it);
  std::sort(by_centre.begin(), by_centre.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t labelled = 0;
  for (const Band& band : kept) {
    auto it = std::lower_bound(by_centre.begin(), by_centre.end(), band.y0 - 3,
                               [](const auto& e, float v) { return e.first < v; });
    for (; it != by_centre.end() && it->first <= band.y1 + 3; ++it) {
      const TextItem& item = *it->second;
      const float start = std::fmin(item.x, item.x + item.width);
      const float end = std::fmax(item.x, item.x + item.width);
      const float centre = item.x + item.width / 2;
      const bool left = start < lo && centre >= lo - 20 && centre <= lo + 3;
      const bool right = !(start < lo) && end > hi && centre >= hi - 3 && centre <= hi + 20;
      if (left || right) {
        ++labelled;
        break;
      }
    }
  }
  return labelled >= 2 && 2 * labelled >= kept.size();
}

// A grid of aligned box rows vetoes the chart verdict.
bool table_veto(std::span<const NormRect> boxes) {
  std::vector<std::vector<float>> grid_rows;
  for (Band& band : group_bands(boxes)) {
    if (band.spans.size() < 3) continue;
    std::vector<float> widths;
    for (const auto& s : band.spans) widths.push_back(s.second - s.first);
    const float median = median_value(widths);
    std::vector<std::pair<float, float>> spans;
    for (const auto& s : band.spans)
      if (!(s.second - s.first > 2.5f * median)) spans.push_back(s);
    if (spans.size() < 2) continue;
    sort_spans(spans);
    std::vector<std::pair<float, float>> distinct;
    for (const auto& s : spans)
      if (distinct.empty() || !(std::fabs(s.first - distinct.back().first) <= 3 && std::fabs(s.second - distinct.back().second) <= 3))
        distinct.push_back(s);
    if (distinct.size() < 3) continue;
    bool gap = false;
    for (std::size_t i = 1; i < distinct.size(); ++i)
      if (distinct[i].first > distinct[i - 1].second + 3) gap = true;
    if (gap) continue;
    std::vector<float> edges;
    for (const auto& s : distinct) {
      edges.push_back(s.first);
      edges.push_back(s.second);
    }
    std::vector<float> clustered = cluster_positions(edges, 3.0f);
    if (clustered.size() >= 4) grid_rows.push_back(std::move(clustered));
  }
  if (grid_rows.size() < 4) return false;
  std::size_t ref = 0;
  for (std::size_t i = 0; i < grid_rows.size(); ++i)
    if (grid_rows[i].size() >= grid_rows[ref].size()) ref = i;
  const std::vector<float>& reference = grid_rows[ref];
  std::size_t aligned = 0;
  for (const auto& row : grid_rows) {
    std::size_t matched = 0;
    for (const float e : row) {
      // The reference is ascending: test the neighbours of e's spot.
      const auto it = std::lower_bound(reference.begin(), reference.end(), e, kolvex::TotalLess{});
      const bool near = (it != reference.end() && std::fabs(*it - e) <= 3) ||
                        (it != reference.begin() && std::fabs(*(it - 1) - e) <= 3);
      if (near) ++matched;
    }
    if (matched >= 4 && 4 * matched >= 3 * std::min(row.size(), reference.size())) ++aligned;
  }
  if (aligned < 4) return false;
  float right = 0, top = 0;
  for (const NormRect& b : boxes) {
    right = std::fmax(right, box_right(b));
    top = std::fmax(top, box_top(b));
  }
  std::size_t backgrounds = 0;
  for (const NormRect& b : boxes)
    if (b.x < 5 && b.y < 5 && b.width >= 0.9f * right && b.height >= 0.9f * top) ++backgrounds;
  return backgrounds < 8;
}

}  // namespace

bool has_bar_series(std::span<const NormRect> boxes, BarOrientation orientation, std::span<const TextItem> items,
                    std::uint32_t page) {
  const std::size_t n = boxes.size();
  std::vector<Bar> all;
  all.reserve(n);
  for (const NormRect& b : boxes) all.push_back(read_bar(b, orientation));
  // Boxes by thickness: the bars of a reference are one window of them, and
  // the window only moves right as the reference thickness grows.
  std::vector<std::size_t> by_thickness;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isnan(all[i].thickness)) by_thickness.push_back(i);
  std::sort(by_thickness.begin(), by_thickness.end(),
            [&](std::size_t a, std::size_t b) { return all[a].thickness < all[b].thickness; });
  // The verdict depends on the reference thickness alone: each is tried once,
  // and the answer does not depend on the order of the tries.
  std::vector<float> references;
  for (const Bar& bar : all)
    if (bar.thickness > 0) references.push_back(bar.thickness);
  std::sort(references.begin(), references.end());
  references.erase(std::unique(references.begin(), references.end()), references.end());

  // What a set of bars gives, for sets met again under another thickness.
  struct SetFacts {
    std::size_t a, z, count;
    std::size_t distinct = 0;
    float least_step = 0;  // of neighbouring distinct positions; NaN when none
    int rest = -1;         // lengths vary, no twins, few words: -1 not yet known
  };
  std::vector<SetFacts> seen;
  std::vector<bool> holds_words;
  std::size_t a = 0, z = 0;
  std::vector<std::size_t> members;
  for (const float c : references) {
    const float tol = std::max(0.1f * c, 2.0f);
    while (z < by_thickness.size() && all[by_thickness[z]].thickness - c <= tol) ++z;
    while (a < z && all[by_thickness[a]].thickness - c < -tol) ++a;
    members.clear();
    for (std::size_t k = a; k < z; ++k) {
      const std::size_t i = by_thickness[k];
      if (all[i].length > 0 && all[i].length < 20 * c) members.push_back(i);
    }
    if (members.size() < 4) continue;

    SetFacts* facts = nullptr;
    for (SetFacts& f : seen)
      if (f.a == a && f.z == z && f.count == members.size()) facts = &f;
    if (!facts) {
      // Every bar lies within 2 of a kept position, so two bars 7 to
      // 1.5c - 5 apart leave two kept positions too close for a series.
      const float first = all[members.front()].position;
      bool crowded = false;
      // Far from the origin float steps outgrow the margin: no shortcut there.
      if (std::fabs(first) < 1e6f)
        for (const std::size_t i : members) {
          const float d = std::fabs(all[i].position - first);
          if (d > 7 && d + 5 < 1.5f * c) {
            crowded = true;
            break;
          }
        }
      if (crowded) continue;
      std::sort(members.begin(), members.end());
      SetFacts f{a, z, members.size()};
      f.least_step = std::numeric_limits<float>::quiet_NaN();
      std::set<float> kept;
      std::size_t nan_positions = 0;
      for (const std::size_t i : members) {
        const float p = all[i].position;
        if (std::isnan(p)) {
          ++nan_positions;
          continue;
        }
        const auto next = kept.lower_bound(p);
        const bool close = (next != kept.end() && std::fabs(*next - p) <= 2) ||
                           (next != kept.begin() && std::fabs(*std::prev(next) - p) <= 2);
        if (!close) kept.insert(p);
      }
      f.distinct = kept.size() + nan_positions;
      for (auto it = kept.begin(); it != kept.end() && std::next(it) != kept.end(); ++it) {
        const float step = *std::next(it) - *it;
        if (std::isnan(f.least_step) || step < f.least_step) f.least_step = step;
      }
      // Only the latest sets can come back: the window moves one way.
      if (seen.size() >= 8) seen.erase(seen.begin());
      seen.push_back(f);
      facts = &seen.back();
    }
    if (facts->distinct < 2) continue;
    // The least gap between neighbouring bars: least step minus the thickness.
    if (!std::isnan(facts->least_step) && facts->least_step - c < 0.5f * c) continue;
    if (facts->rest < 0) {
      float least = kInf, greatest = -kInf;
      std::vector<Bar> bars;
      for (const std::size_t i : members) {
        least = std::fmin(least, all[i].length);
        greatest = std::fmax(greatest, all[i].length);
        bars.push_back(all[i]);
      }
      bool ok = !(1.3f * least > greatest) && !(5 * count_twins(bars) >= 3 * bars.size());
      if (ok) {
        if (holds_words.empty()) holds_words = boxes_holding_words(boxes, items, page);
        std::size_t passing = 0;
        for (const std::size_t i : members) passing += holds_words[i] ? 0 : 1;
        ok = 3 * passing >= 2 * members.size();
      }
      facts->rest = ok ? 1 : 0;
    }
    if (facts->rest == 1) return true;
  }
  return false;
}

bool is_bar_chart(std::span<const TextItem> items, std::span<const NormRect> boxes, std::uint32_t page) {
  if (!has_bar_series(boxes, BarOrientation::Vertical, items, page) &&
      !has_bar_series(boxes, BarOrientation::Horizontal, items, page))
    return false;
  if (labelled_stacked_bars(items, boxes, page)) return true;
  if (boxes.size() < 12) return true;
  return !table_veto(boxes);
}

}  // namespace morvath::tables
