#include "markdown/column_split.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/running_items.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::markdown {
namespace {

constexpr std::size_t min_items = 40;
constexpr std::size_t min_side_positions = 20;
constexpr float min_gap = 30.0f;
constexpr float gutter_separation = 50.0f;
constexpr std::size_t min_cluster = 6;

float centre(const TextItem& item) { return item.x + running_item_width(item) * 0.5f; }

// Count of the sorted (NaN-free) values strictly below v.
std::size_t count_below(const std::vector<float>& sorted, float v) {
  return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
}

std::size_t count_at_most(const std::vector<float>& sorted, float v) {
  return static_cast<std::size_t>(std::upper_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
}

std::size_t count_equal(const std::vector<float>& sorted, float v) {
  const auto range = std::equal_range(sorted.begin(), sorted.end(), v);
  return static_cast<std::size_t>(range.second - range.first);
}

void sort_values(std::vector<float>& v) { std::sort(v.begin(), v.end(), kolvex::TotalLess{}); }

// Items with x < c < x + width, for many candidates c, without a scan of
// the items per candidate.
class CrossingCounter {
 public:
  explicit CrossingCounter(std::span<const TextItem> items) {
    for (const TextItem& item : items) {
      const float x = item.x;
      const float r = x + running_item_width(item);
      if (std::isnan(x)) continue;
      lefts_.push_back(x);
      if (std::isnan(r)) {
        open_lefts_.push_back(x);
      } else if (r < x) {
        reversed_lefts_.push_back(x);
      } else {
        rights_.push_back(r);
        if (r == x) points_.push_back(x);
      }
    }
    for (auto* v : {&lefts_, &open_lefts_, &reversed_lefts_, &rights_, &points_}) std::sort(v->begin(), v->end());
  }

  std::size_t crossings(float c) const {
    // Items left of c that do not reach past it: a right edge at most c
    // (excluding those that start at c), no right edge, or one before x.
    const std::size_t starts = count_below(lefts_, c);
    const std::size_t ended = count_at_most(rights_, c) - count_equal(points_, c) + count_below(open_lefts_, c) +
                              count_below(reversed_lefts_, c);
    return starts - std::min(starts, ended);
  }

 private:
  std::vector<float> lefts_, open_lefts_, reversed_lefts_, rights_, points_;
};

bool is_numeric_char(char32_t c) {
  if (c >= U'0' && c <= U'9') return true;
  return std::u32string_view(U",.-+%\u20AC$\u00A3\u00A5()").find(c) != std::u32string_view::npos;
}

bool reads_as_number(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  std::size_t all = 0, numeric = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    ++all;
    if (is_numeric_char(c)) ++numeric;
  }
  return static_cast<float>(numeric) / static_cast<float>(all) >= 0.6f;
}

NormRect normalised(const PdfRect& r) {
  NormRect n{r.x, r.y, r.width, r.height};
  if (n.width < 0) {
    n.x += n.width;
    n.width = -n.width;
  }
  if (n.height < 0) {
    n.y += n.height;
    n.height = -n.height;
  }
  return n;
}

struct Bounds {
  float left, right, bottom, top;
};

Bounds group_bounds(const std::vector<NormRect>& boxes, const std::vector<std::size_t>& group) {
  Bounds b{boxes[group[0]].x, boxes[group[0]].x + boxes[group[0]].width, boxes[group[0]].y,
           boxes[group[0]].y + boxes[group[0]].height};
  for (const std::size_t i : group) {
    b.left = std::fmin(b.left, boxes[i].x);
    b.right = std::fmax(b.right, boxes[i].x + boxes[i].width);
    b.bottom = std::fmin(b.bottom, boxes[i].y);
    b.top = std::fmax(b.top, boxes[i].y + boxes[i].height);
  }
  return b;
}

// Item indices ordered by baseline, NaN baselines left out, for windows.
struct ByBaseline {
  std::vector<std::size_t> order;
  std::vector<float> ys;

  template <class Keep>
  ByBaseline(std::span<const TextItem> items, Keep keep) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (!std::isnan(items[i].y) && keep(items[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(items[a].y, items[b].y); });
    ys.reserve(order.size());
    for (const std::size_t i : order) ys.push_back(items[i].y);
  }

  // Positions in `order` of the items with lo <= y <= hi.
  std::pair<std::size_t, std::size_t> window(float lo, float hi) const {
    const std::size_t a = count_below(ys, lo);
    const std::size_t b = count_at_most(ys, hi);
    return {a, std::max(a, b)};
  }
};

}  // namespace

std::size_t count_numeric_items(std::span<const TextItem* const> items) {
  return static_cast<std::size_t>(
      std::count_if(items.begin(), items.end(), [](const TextItem* i) { return reads_as_number(i->text); }));
}

std::size_t count_row_aligned_items(std::span<const TextItem* const> right, std::span<const TextItem* const> left,
                                    float tolerance) {
  std::vector<float> ys;
  for (const TextItem* i : left)
    if (!std::isnan(i->y)) ys.push_back(i->y);
  sort_values(ys);
  std::size_t count = 0;
  for (const TextItem* r : right) {
    if (std::isnan(r->y)) continue;
    // The nearest left baselines on either side decide.
    const auto at = std::lower_bound(ys.begin(), ys.end(), r->y);
    const bool above = at != ys.end() && std::fabs(*at - r->y) < tolerance;
    const bool below = at != ys.begin() && std::fabs(*(at - 1) - r->y) < tolerance;
    if (above || below) ++count;
  }
  return count;
}

ColumnBounds detect_column_split(std::span<const TextItem> items) {
  const std::size_t n = items.size();
  if (n < min_items) return {};
  std::vector<float> xs;
  xs.reserve(n);
  for (const TextItem& item : items) xs.push_back(item.x);
  sort_values(xs);
  const float lo_x = xs.front(), hi_x = xs.back();
  const float span = hi_x - lo_x;
  const float window_lo = lo_x + 0.2f * span, window_hi = lo_x + 0.8f * span;

  std::vector<float> candidates;
  for (std::size_t j = min_side_positions; j + min_side_positions <= n; ++j) {
    const float gap = xs[j] - xs[j - 1];
    const float mid = (xs[j] + xs[j - 1]) * 0.5f;
    if (gap >= min_gap && window_lo <= mid && mid <= window_hi) candidates.push_back(mid);
  }
  if (candidates.empty()) return {};

  std::vector<float> centres;
  centres.reserve(n);
  for (const TextItem& item : items) {
    const float c = centre(item);
    if (!std::isnan(c)) centres.push_back(c);
  }
  std::sort(centres.begin(), centres.end());
  const CrossingCounter counter(items);

  std::vector<float> balanced;
  std::optional<float> best;
  std::size_t best_crossings = 0;
  for (const float c : candidates) {
    const std::size_t k = count_below(centres, c);
    if (std::min(k, n - k) < n / 5) continue;
    balanced.push_back(c);
    const std::size_t crossings = counter.crossings(c);
    if (!best || crossings < best_crossings) {
      best = c;
      best_crossings = crossings;
    }
  }
  if (!best) return {};
  const std::size_t threshold = n / 20 >= 3 ? n / 20 : 2;
  if (best_crossings > threshold) return {};

  // Two or more distinct gutters: not a two-column page.
  std::size_t gutters = 0;
  std::optional<float> last;
  for (const float c : balanced) {
    if (last && c - *last < gutter_separation) continue;
    last = c;
    ++gutters;
  }
  if (gutters >= 2) return {};

  const float s = *best;
  std::vector<const TextItem*> left, right;
  for (const TextItem& item : items) {
    const float c = centre(item);
    if (c < s) left.push_back(&item);
    else if (c >= s) right.push_back(&item);
  }
  if (!left.empty() && !right.empty()) {
    const float left_ratio = static_cast<float>(count_numeric_items(left)) / static_cast<float>(left.size());
    const float right_ratio = static_cast<float>(count_numeric_items(right)) / static_cast<float>(right.size());
    const float aligned =
        static_cast<float>(count_row_aligned_items(right, left, 5.0f)) / static_cast<float>(right.size());
    // Labels with numbers beside them, not two columns.
    if (left_ratio < 0.3f && right_ratio >= 0.7f && aligned >= 0.5f) return {};
  }
  return {{lo_x, s}, {s, hi_x}};
}

bool split_crosses_rect_groups(const ColumnBounds& ranges, std::span<const TextItem> items,
                               std::span<const PdfRect> page_rects) {
  if (ranges.size() < 2 || page_rects.size() < min_cluster) return false;
  std::vector<NormRect> boxes;
  boxes.reserve(page_rects.size());
  for (const PdfRect& r : page_rects) boxes.push_back(normalised(r));
  const auto groups = cluster_rects(boxes, min_cluster);
  if (groups.empty()) return false;

  const ByBaseline all(items, [](const TextItem&) { return true; });
  for (std::size_t r = 0; r + 1 < ranges.size(); ++r) {
    const float boundary = ranges[r].second;
    // Short items right of the boundary, by baseline, for the hit test.
    const ByBaseline short_right(items, [&](const TextItem& i) {
      return running_item_width(i) <= 150.0f && centre(i) > boundary;
    });
    std::vector<std::pair<float, float>> spans;
    for (const auto& group : groups) {
      const Bounds b = group_bounds(boxes, group);
      const bool straddles = b.left < boundary - 20.0f && b.right > boundary + 20.0f;
      const bool ends_at = b.left <= boundary && boundary - 60.0f <= b.right && b.right <= boundary + 10.0f;
      if (!straddles && !ends_at) continue;
      // The items within the group's height, in input order.
      const auto [first, last] = all.window(b.bottom - 2.0f, b.top + 2.0f);
      std::vector<std::size_t> inside(all.order.begin() + static_cast<std::ptrdiff_t>(first),
                                      all.order.begin() + static_cast<std::ptrdiff_t>(last));
      std::sort(inside.begin(), inside.end());
      std::vector<float> baselines;
      std::vector<float> kept_sorted;
      for (const std::size_t i : inside) {
        const float c = centre(items[i]);
        if (!(b.left < c && c < b.right)) continue;
        const float y = items[i].y;
        const auto near = std::lower_bound(kept_sorted.begin(), kept_sorted.end(), y - 2.0f);
        if (near != kept_sorted.end() && *near <= y + 2.0f) continue;
        baselines.push_back(y);
        kept_sorted.insert(near, y);
      }
      if (baselines.size() < 2) continue;
      std::size_t hits = 0;
      for (const float base : baselines) {
        const auto [a, z] = short_right.window(base - 2.0f, base + 2.0f);
        if (z > a) ++hits;
      }
      if (hits >= 2 && 2 * hits >= baselines.size()) spans.emplace_back(b.bottom, b.top);
    }
    if (spans.empty()) continue;
    // The spans widened and merged, so each item needs one search.
    std::vector<std::pair<float, float>> bands;
    for (const auto& [bottom, top] : spans)
      if (bottom - 2.0f <= top + 2.0f) bands.emplace_back(bottom - 2.0f, top + 2.0f);
    std::sort(bands.begin(), bands.end());
    std::vector<std::pair<float, float>> merged;
    for (const auto& band : bands) {
      if (!merged.empty() && band.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, band.second);
      else
        merged.push_back(band);
    }
    std::size_t right = 0, inside = 0;
    for (const TextItem& item : items) {
      if (!(centre(item) > boundary)) continue;
      ++right;
      const auto after = std::upper_bound(merged.begin(), merged.end(), item.y,
                                          [](float y, const std::pair<float, float>& b) { return y < b.first; });
      if (after != merged.begin() && item.y <= (after - 1)->second) ++inside;
    }
    if (right > 0 && 10 * inside >= 6 * right) return true;
  }
  return false;
}

ColumnBounds detect_box_grid_split(std::span<const TextItem> items, std::span<const PdfRect> page_rects) {
  std::vector<NormRect> boxes;
  for (const PdfRect& r : page_rects)
    if (std::fabs(r.width) >= 5.0f && std::fabs(r.height) >= 5.0f) boxes.push_back(normalised(r));
  if (boxes.size() < 60 || items.empty()) return {};
  std::vector<float> widths;
  widths.reserve(boxes.size());
  for (const NormRect& b : boxes) widths.push_back(b.width);
  sort_values(widths);
  const float median = widths[widths.size() / 2];
  std::erase_if(boxes, [&](const NormRect& b) { return !(b.width <= 10.0f * median); });
  const auto groups = cluster_rects(boxes, min_cluster);
  if (groups.size() < 4) return {};

  std::vector<Bounds> accepted;
  for (const auto& group : groups) {
    if (group.size() < 30) continue;
    const Bounds b = group_bounds(boxes, group);
    const float w = b.right - b.left, h = b.top - b.bottom;
    if (30.0f <= w && w <= 400.0f && 10.0f <= h && h <= 400.0f) accepted.push_back(b);
  }
  if (accepted.size() < 4) return {};

  float min_x = items[0].x, max_x = items[0].x + running_item_width(items[0]);
  for (const TextItem& item : items) {
    min_x = std::fmin(min_x, item.x);
    max_x = std::fmax(max_x, item.x + running_item_width(item));
  }
  const float cx = (min_x + max_x) * 0.5f;
  const auto lies_left = [&](const Bounds& b) { return (b.left + b.right) * 0.5f < cx; };

  std::size_t pairs = 0;
  for (std::size_t i = 0; i < accepted.size() && pairs < 3; ++i)
    for (std::size_t j = i + 1; j < accepted.size() && pairs < 3; ++j) {
      const Bounds& a = accepted[i];
      const Bounds& b = accepted[j];
      const float overlap = std::fmin(a.top, b.top) - std::fmax(a.bottom, b.bottom);
      const float shorter = std::fmin(a.top - a.bottom, b.top - b.bottom);
      if (overlap > 0.5f * shorter && lies_left(a) != lies_left(b)) ++pairs;
    }
  if (pairs < 3) return {};

  std::optional<float> left_edge, right_edge;
  for (const Bounds& b : accepted) {
    if (lies_left(b)) left_edge = left_edge ? std::fmax(*left_edge, b.right) : b.right;
    else right_edge = right_edge ? std::fmin(*right_edge, b.left) : b.left;
  }
  if (!left_edge || !right_edge) return {};
  const float s = (*left_edge + *right_edge) * 0.5f;
  return {{min_x, s}, {s, max_x}};
}

}  // namespace morvath::markdown
