#include "extract/layout/figure_band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "extract/layout/column_gaps.h"
#include "extract/layout/line_grouping.h"

namespace morvath {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::size_t max_odd_boxes = 16;

float effective_width(const TextItem& item) {
  if (item.width > 0) return item.width;
  return static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

float right_edge(const TextItem& item) { return item.x + effective_width(item); }
float centre(const TextItem& item) { return item.x + effective_width(item) * 0.5f; }

float vertical_gap(const RegionBox& u, const RegionBox& v) {
  if (v.bottom() > u.top()) return v.bottom() - u.top();
  if (u.bottom() > v.top()) return u.bottom() - v.top();
  return 0;
}

bool stacked_pair(const RegionBox& u, const RegionBox& v) {
  return std::fabs(u.centre_y() - v.centre_y()) >= 0.5f * std::fmin(u.height(), v.height()) &&
         vertical_gap(u, v) <= 0.5f * std::fmax(u.height(), v.height());
}

// Min and max over a static order of boxes, filled as boxes are inserted.
class RangeTree {
 public:
  explicit RangeTree(std::size_t n) : size_(1) {
    while (size_ < n) size_ *= 2;
    low_.assign(2 * size_, {inf, 0});
    high_.assign(2 * size_, {-inf, 0});
  }
  void insert(std::size_t pos, double low, double high) {
    std::size_t i = pos + size_;
    low_[i] = {low, pos};
    high_[i] = {high, pos};
    for (i /= 2; i > 0; i /= 2) {
      low_[i] = std::min(low_[2 * i], low_[2 * i + 1]);
      high_[i] = std::max(high_[2 * i], high_[2 * i + 1]);
    }
  }
  // The smallest low and the largest high over [from, to).
  std::pair<double, std::size_t> min_low(std::size_t from, std::size_t to) const {
    std::pair<double, std::size_t> best{inf, 0};
    for (std::size_t l = from + size_, r = to + size_; l < r; l /= 2, r /= 2) {
      if (l & 1) best = std::min(best, low_[l++]);
      if (r & 1) best = std::min(best, low_[--r]);
    }
    return best;
  }
  std::pair<double, std::size_t> max_high(std::size_t from, std::size_t to) const {
    std::pair<double, std::size_t> best{-inf, 0};
    for (std::size_t l = from + size_, r = to + size_; l < r; l /= 2, r /= 2) {
      if (l & 1) best = std::max(best, high_[l++]);
      if (r & 1) best = std::max(best, high_[--r]);
    }
    return best;
  }

 private:
  std::size_t size_;
  std::vector<std::pair<double, std::size_t>> low_;
  std::vector<std::pair<double, std::size_t>> high_;
};

// Whether two boxes of one side stand stacked: close enough vertically and
// offset by half the smaller height. Boxes are taken tallest first, so the
// one at hand is the smaller of any pair it makes with those already in;
// the offset then bounds a range of centres, and the closeness is the
// nearest reach within it.
bool has_stacked_pair(const std::vector<const RegionBox*>& boxes) {
  // Boxes whose centre or height overflowed are rare and stand outside the
  // index: the first few are tried against every box.
  std::vector<const RegionBox*> ordinary, odd;
  for (const RegionBox* b : boxes) {
    const float cy = b->centre_y();
    if (std::isnan(cy)) continue;
    (std::isfinite(cy) && std::isfinite(b->height()) ? ordinary : odd).push_back(b);
  }
  if (odd.size() > max_odd_boxes) odd.resize(max_odd_boxes);
  for (const RegionBox* o : odd)
    for (const RegionBox* b : boxes)
      if (b != o && stacked_pair(*o, *b)) return true;

  const std::size_t n = ordinary.size();
  std::vector<std::size_t> by_cy(n), by_height(n), position(n);
  for (std::size_t i = 0; i < n; ++i) by_cy[i] = by_height[i] = i;
  std::stable_sort(by_cy.begin(), by_cy.end(), [&](std::size_t a, std::size_t b) {
    return kolvex::TotalLess{}(ordinary[a]->centre_y(), ordinary[b]->centre_y());
  });
  std::stable_sort(by_height.begin(), by_height.end(), [&](std::size_t a, std::size_t b) {
    return kolvex::TotalLess{}(ordinary[b]->height(), ordinary[a]->height());
  });
  std::vector<float> cys(n);
  for (std::size_t p = 0; p < n; ++p) {
    position[by_cy[p]] = p;
    cys[p] = ordinary[by_cy[p]]->centre_y();
  }
  RangeTree tree(n);
  for (std::size_t idx : by_height) {
    const RegionBox& a = *ordinary[idx];
    const float cy = a.centre_y();
    const float offset = 0.5f * a.height();
    // Centres far enough above, and far enough below.
    const auto up = std::partition_point(cys.begin(), cys.end(), [&](float c) { return !(c - cy >= offset); });
    const auto down = std::partition_point(cys.begin(), cys.end(), [&](float c) { return cy - c >= offset; });
    const auto up_from = static_cast<std::size_t>(up - cys.begin());
    const auto down_to = static_cast<std::size_t>(down - cys.begin());
    if (up_from < n) {
      const auto [low, p] = tree.min_low(up_from, n);
      if (low <= static_cast<double>(a.top()) && stacked_pair(a, *ordinary[by_cy[p]])) return true;
    }
    if (down_to > 0) {
      const auto [high, p] = tree.max_high(0, down_to);
      if (high >= static_cast<double>(a.bottom()) && stacked_pair(a, *ordinary[by_cy[p]])) return true;
    }
    const double half = 0.5 * static_cast<double>(a.height());
    tree.insert(position[idx], static_cast<double>(a.bottom()) - half, static_cast<double>(a.top()) + half);
  }
  return false;
}

std::optional<FigureBand> stacked_figures(std::span<const TextItem> items, std::span<const RegionBox> boxes,
                                          float split, float fi, float W) {
  if (!(fi + 0.4f * W <= split && split <= fi + 0.6f * W)) return std::nullopt;
  std::vector<const RegionBox*> a_boxes, b_left, b_right;
  bool a_left = false, a_right = false;
  float a_top = nan, b_top = nan, b_bottom = nan;
  std::size_t b_count = 0;
  for (const RegionBox& box : boxes) {
    if (!(split >= box.right() || split <= box.left())) continue;
    if (!(box.width() >= 60 && box.height() >= 40)) continue;
    a_boxes.push_back(&box);
    a_top = std::fmax(a_top, box.top());
    if (box.centre_x() < split) a_left = true;
    if (box.centre_x() >= split) a_right = true;
    if (!(box.width() >= 0.35f * W)) continue;
    ++b_count;
    b_top = std::fmax(b_top, box.top());
    b_bottom = std::fmin(b_bottom, box.bottom());
    if (box.centre_x() < split) b_left.push_back(&box);
    if (box.centre_x() >= split) b_right.push_back(&box);
  }
  if (a_boxes.size() < 3 || b_count < 3 || !a_left || !a_right) return std::nullopt;
  if (!has_stacked_pair(b_left) && !has_stacked_pair(b_right)) return std::nullopt;
  if (0.45f * W > b_top - b_bottom) return std::nullopt;
  const float limit = a_top + 3;
  const float low = lowest_clear_baseline(items, limit, split) - 3;
  if (!std::isfinite(low)) return std::nullopt;
  const std::size_t left = count_side_rows(items, limit, split, false);
  const std::size_t right = count_side_rows(items, limit, split, true);
  if (left >= 5 && right >= 5 &&
      static_cast<float>(std::min(left, right)) / static_cast<float>(std::max(left, right)) < 0.55f)
    return FigureBand{limit, low, split};
  return std::nullopt;
}

std::optional<FigureBand> wide_figure(std::span<const TextItem> items, std::span<const RegionBox> boxes, float fi,
                                      float fh, float W) {
  const RegionBox* picture = nullptr;
  for (const RegionBox& box : boxes) {
    if (!(box.width() >= 0.65f * W && box.height() >= 60)) continue;
    if (picture) return std::nullopt;
    picture = &box;
  }
  if (!picture) return std::nullopt;
  const float w = picture->width(), h = picture->height();
  if (h > 1.2f * w || w < 0.85f * W || h < 0.85f * w) return std::nullopt;
  const float fb = picture->bottom();
  if (!std::isfinite(fb)) return std::nullopt;

  std::vector<const TextItem*> below;
  for (const TextItem& item : items)
    if (fb - 220 <= item.y && item.y < fb) below.push_back(&item);
  std::stable_sort(below.begin(), below.end(),
                   [](const TextItem* a, const TextItem* b) { return kolvex::TotalLess{}(b->y, a->y); });
  std::vector<LineGroup> rows;
  double row_sum = 0;
  for (const TextItem* item : below) {
    if (!rows.empty() && std::fabs(rows.back().y - item->y) <= 3) {
      rows.back().items.push_back(item);
      row_sum += item->y;
      rows.back().y = static_cast<float>(row_sum / static_cast<double>(rows.back().items.size()));
    } else {
      rows.push_back({{item}, item->y});
      row_sum = item->y;
    }
  }
  for (LineGroup& row : rows)
    std::stable_sort(row.items.begin(), row.items.end(),
                     [](const TextItem* a, const TextItem* b) { return kolvex::TotalLess{}(a->x, b->x); });

  struct Cluster {
    double sum = 0;
    float mean = 0;
    std::vector<float> ys;
  };
  std::size_t found = 0;
  std::vector<Cluster> clusters;
  LineGroupCursor cursor{rows};
  while (const auto gap = find_line_column_gap(cursor, fi, fh)) {
    ++found;
    Cluster* home = nullptr;
    for (Cluster& c : clusters)
      if (std::fabs(c.mean - gap->first) <= 20) {
        home = &c;
        break;
      }
    if (!home) home = &clusters.emplace_back();
    home->sum += gap->first;
    home->ys.push_back(gap->second);
    home->mean = static_cast<float>(home->sum / static_cast<double>(home->ys.size()));
  }
  if (found < 4) return std::nullopt;
  const Cluster* best = nullptr;
  for (const Cluster& c : clusters)
    if (!best || c.ys.size() >= best->ys.size()) best = &c;
  if (best->ys.size() < 4) return std::nullopt;
  float top = nan, bottom = nan;
  for (float y : best->ys) {
    top = std::fmax(top, y);
    bottom = std::fmin(bottom, y);
  }
  top += 3;
  bottom -= 3;
  if (60 <= fb - top && fb - top <= 120 && top - bottom <= 130) return FigureBand{top, bottom, best->mean};
  return std::nullopt;
}

}  // namespace

bool boxes_stand_stacked(std::span<const RegionBox> boxes) {
  std::vector<const RegionBox*> refs;
  for (const RegionBox& b : boxes) refs.push_back(&b);
  return has_stacked_pair(refs);
}

float lowest_clear_baseline(std::span<const TextItem> items, float limit, float split) {
  float low = inf;
  for (const TextItem& item : items)
    if (item.y <= limit && (split >= right_edge(item) || split <= item.x)) low = std::fmin(low, item.y);
  return low;
}

std::size_t count_side_rows(std::span<const TextItem> items, float limit, float split, bool right_side) {
  std::vector<float> ys;
  for (const TextItem& item : items) {
    if (!(item.y <= limit)) continue;
    if ((split <= centre(item)) == right_side) ys.push_back(item.y);
  }
  if (ys.size() < 2) return ys.size();
  std::sort(ys.begin(), ys.end(), kolvex::TotalLess{});
  std::size_t kept = 1;
  float last = ys.front();
  for (std::size_t i = 1; i < ys.size(); ++i)
    if (ys[i] - last > 3) {
      last = ys[i];
      ++kept;
    }
  return kept;
}

std::optional<FigureBand> find_figure_band(std::span<const TextItem> items, std::span<const RegionBox> image_boxes,
                                           const ColumnBounds& bounds) {
  float fi = nan, fh = nan;
  for (const TextItem& item : items) {
    fi = std::fmin(fi, item.x);
    fh = std::fmax(fh, right_edge(item));
  }
  for (const RegionBox& box : image_boxes) {
    fi = std::fmin(fi, box.left());
    fh = std::fmax(fh, box.right());
  }
  if (!(fh > fi) || !std::isfinite(fi) || !std::isfinite(fh)) return std::nullopt;
  const float W = fh - fi;
  if (bounds.size() == 2) {
    if (auto band = stacked_figures(items, image_boxes, bounds[0].second, fi, W)) return band;
  }
  return wide_figure(items, image_boxes, fi, fh, W);
}

std::vector<TextLine> layout_figure_band(std::vector<TextItem> items, const FigureBand& band, float gap_ratio) {
  // Indices only: each item is moved once, into its line.
  std::vector<std::size_t> above, left, right, below;
  DirectionCounts direction;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (item.y > band.top) {
      above.push_back(i);
    } else if (item.y < band.bottom) {
      below.push_back(i);
    } else {
      (centre(item) < band.split ? left : right).push_back(i);
      direction.add(item);
    }
  }
  if (direction.right_to_left()) std::swap(left, right);
  std::vector<TextLine> lines;
  for (const std::vector<std::size_t>* group : {&above, &left, &right, &below}) {
    if (group->empty()) continue;
    std::vector<TextLine> part = group_items_into_lines(items, *group, gap_ratio);
    if (lines.empty()) {
      lines = std::move(part);
    } else {
      std::move(part.begin(), part.end(), std::back_inserter(lines));
    }
  }
  return lines;
}

}  // namespace morvath
