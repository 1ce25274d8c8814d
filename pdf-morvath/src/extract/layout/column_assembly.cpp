#include "extract/layout/column_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/line_grouping.h"
#include "extract/layout/two_columns.h"

namespace morvath {
namespace {

float effective_width(const TextItem& item) {
  if (item.width > 0) return item.width;
  return static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

float right_edge(const TextItem& item) { return item.x + effective_width(item); }

// Rows wider than any column without a gap over a boundary: titles and
// full-width paragraphs. `rights` holds each item's right edge.
std::vector<bool> spanning_rows(const std::vector<TextItem>& items, const std::vector<float>& rights,
                                const ColumnBounds& bounds) {
  std::vector<bool> spanning(items.size(), false);
  if (items.size() < 3) return spanning;
  float widest = 0;
  for (const auto& [x0, x1] : bounds) widest = std::fmax(widest, x1 - x0);
  const float W = 1.3f * widest;
  std::vector<float> boundaries;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) boundaries.push_back(bounds[i].second);
  std::vector<float> sorted_boundaries = boundaries;
  std::erase_if(sorted_boundaries, [](float b) { return std::isnan(b); });
  std::sort(sorted_boundaries.begin(), sorted_boundaries.end(), kolvex::TotalLess{});
  // Some boundary c with lo < c < hi.
  auto boundary_inside = [&](float lo, float hi) {
    const auto it = std::upper_bound(sorted_boundaries.begin(), sorted_boundaries.end(), lo,
                                     [](float v, float c) { return v < c; });
    return it != sorted_boundaries.end() && *it < hi;
  };

  // y descending, then input order, sorted on keys: the items are heavy.
  std::vector<float> xs(items.size()), ys(items.size());
  std::vector<std::pair<std::int64_t, std::size_t>> keys(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    xs[i] = items[i].x;
    ys[i] = items[i].y;
    keys[i] = {-static_cast<std::int64_t>(kolvex::total_order_key(ys[i])), i};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = keys[i].second;
  std::vector<std::size_t> row;
  for (std::size_t i = 0; i < order.size();) {
    const float row_y = ys[order[i]];
    std::size_t k = i + 1;
    while (k < order.size() && std::fabs(row_y - ys[order[k]]) < 5) ++k;
    if (k - i >= 2) {
      row.assign(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(k));
      // A NaN x must not break the sort: the total order keeps it well defined.
      std::stable_sort(row.begin(), row.end(),
                       [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(xs[a], xs[b]); });
      const float extent = rights[row.back()] - xs[row.front()];
      bool is_spanning = extent > W;
      for (std::size_t p = 1; is_spanning && p < row.size(); ++p) {
        const std::size_t a = row[p - 1], b = row[p];
        const float gap = xs[b] - rights[a];
        if (gap >= 5 && boundary_inside(rights[a] - 15, xs[b] + 15)) is_spanning = false;
      }
      if (is_spanning)
        for (std::size_t idx : row) spanning[idx] = true;
    }
    i = k;
  }
  return spanning;
}

// The pictures over one column, for asking whether one lies in a vertical
// stretch: bottoms ascending with the running highest top.
class ColumnPictures {
 public:
  ColumnPictures(std::span<const RegionBox> pictures, float x0, float x1) {
    for (const RegionBox& box : pictures) {
      const float overlap = std::fmin(box.right(), x1) - std::fmax(box.left(), x0);
      if (overlap > 0 && std::isfinite(box.bottom()) && std::isfinite(box.top()))
        boxes_.emplace_back(box.bottom(), box.top());
    }
    std::sort(boxes_.begin(), boxes_.end());
    float top = -std::numeric_limits<float>::infinity();
    for (auto& [bottom, box_top] : boxes_) box_top = top = std::fmax(top, box_top);
  }

  // Whether a picture overlaps the open stretch (low, high).
  bool any_between(float low, float high) const {
    const auto end = std::lower_bound(boxes_.begin(), boxes_.end(), high,
                                      [](const std::pair<float, float>& b, float v) { return b.first < v; });
    return end != boxes_.begin() && std::prev(end)->second > low;
  }

 private:
  std::vector<std::pair<float, float>> boxes_;  // bottom, highest top so far
};

// The largest run of lines between wide breaks is the column's body; the
// rest are set apart. A gap a picture fills is no break.
void split_core(std::vector<TextLine> lines, const ColumnPictures& pictures, std::vector<TextLine>& core,
                std::vector<TextLine>& outliers) {
  if (lines.size() < 3) {
    core = std::move(lines);
    return;
  }
  std::vector<float> gaps(lines.size() - 1);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) gaps[i] = lines[i].y - lines[i + 1].y;
  std::vector<float> sorted = gaps;
  std::sort(sorted.begin(), sorted.end(), kolvex::TotalLess{});
  const float m = sorted[sorted.size() / 2];
  const float limit = std::fmax(3 * m, 30.0f);
  auto is_break = [&](std::size_t i) {
    return gaps[i] > limit && !pictures.any_between(lines[i + 1].y, lines[i].y);
  };
  std::size_t best_from = 0, best_len = 0, from = 0;
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    if (i < gaps.size() && !is_break(i)) continue;
    const std::size_t len = i + 1 - from;  // lines from..i
    if (len >= best_len) {
      best_from = from;
      best_len = len;
    }
    from = i + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    (i >= best_from && i < best_from + best_len ? core : outliers).push_back(std::move(lines[i]));
}

bool has_visible_text(const TextLine& line) {
  return std::any_of(line.items.begin(), line.items.end(),
                     [](const TextItem& item) { return !kolvex::trim_white_space(item.text).empty(); });
}

void append(std::vector<TextLine>& to, std::vector<TextLine>&& from) {
  std::move(from.begin(), from.end(), std::back_inserter(to));
}

}  // namespace

std::vector<TextLine> assemble_column_lines(std::vector<TextItem> items, const ColumnBounds& bounds,
                                            float gap_ratio, std::span<const RegionBox> pictures, bool* cut_kept) {
  std::vector<float> rights(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) rights[i] = right_edge(items[i]);
  const std::vector<bool> spanning = spanning_rows(items, rights, bounds);
  // Indices only: each item is moved once, into its line.
  std::vector<std::size_t> spanning_items;
  std::vector<std::vector<std::size_t>> column_items(bounds.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (spanning[i] || bounds.empty()) {
      spanning_items.push_back(i);
      continue;
    }
    const float right = rights[i];
    std::size_t overlapping = 0, best = 0;
    float best_overlap = -1;
    for (std::size_t c = 0; c < bounds.size(); ++c) {
      const auto [x0, x1] = bounds[c];
      float overlap = std::fmin(right, x1) - std::fmax(item.x, x0);
      if (!(overlap > 0)) overlap = 0;
      if (overlap > 20 || overlap > 0.1f * (x1 - x0)) ++overlapping;
      if (overlap > best_overlap) {
        best_overlap = overlap;
        best = c;
      }
    }
    if (overlapping > 1) {
      spanning_items.push_back(i);
    } else {
      column_items[best].push_back(i);
    }
  }

  std::vector<std::vector<TextLine>> columns;
  columns.reserve(column_items.size());
  for (const auto& list : column_items) columns.push_back(group_items_into_lines(items, list, gap_ratio));
  std::vector<TextLine> spanning_lines = group_items_into_lines(items, spanning_items, gap_ratio);

  std::vector<TextLine> result;
  const bool kept = judge_column_split(columns, bounds);
  if (cut_kept != nullptr) *cut_kept = kept;
  if (kept) {
    std::vector<std::vector<TextLine>> core(columns.size()), outliers(columns.size());
    float tu = std::numeric_limits<float>::infinity();
    bool any_core = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      split_core(std::move(columns[c]), ColumnPictures(pictures, bounds[c].first, bounds[c].second), core[c],
                 outliers[c]);
      if (core[c].empty()) continue;
      float top = core[c].front().y;
      for (const TextLine& line : core[c]) top = std::fmax(top, line.y);
      tu = any_core ? std::fmin(tu, top) : top;
      any_core = true;
    }
    if (any_core) tu += 5;
    std::vector<TextLine> above, below;
    std::vector<std::vector<TextLine>> extra(columns.size());
    for (TextLine& line : spanning_lines) (line.y > tu ? above : below).push_back(std::move(line));
    float full_width_top = std::numeric_limits<float>::infinity();
    for (const TextLine& line : above)
      full_width_top = std::isinf(full_width_top) ? line.y : std::fmax(full_width_top, line.y);
    for (std::size_t c = 0; c < columns.size(); ++c)
      for (TextLine& line : outliers[c]) (line.y > tu ? above : extra[c]).push_back(std::move(line));
    // A heading over a full-width paragraph, and that paragraph's short last
    // line, each narrow enough to fit the first column, land in it above
    // the other columns' tops. When the first column's text starts higher
    // than the full-width text over the columns, its lines up there read
    // with that text, by height.
    std::vector<TextLine>& first = core.front();
    if (std::any_of(first.begin(), first.end(),
                    [&](const TextLine& line) { return line.y > full_width_top && has_visible_text(line); })) {
      const auto high =
          std::stable_partition(first.begin(), first.end(), [&](const TextLine& line) { return line.y > tu; });
      std::move(first.begin(), high, std::back_inserter(above));
      first.erase(first.begin(), high);
    }
    // Lines set apart that lie below the top of the full-width text under
    // the columns (the short last line of a closing paragraph) read with it.
    float below_top = -std::numeric_limits<float>::infinity();
    for (const TextLine& line : below) below_top = std::fmax(below_top, line.y);
    for (auto& lines : extra) {
      const auto under = std::stable_partition(lines.begin(), lines.end(),
                                               [&](const TextLine& line) { return !(line.y < below_top); });
      std::move(under, lines.end(), std::back_inserter(below));
      lines.erase(under, lines.end());
    }
    auto by_y_down = [](const TextLine& a, const TextLine& b) { return kolvex::TotalLess{}(b.y, a.y); };
    std::stable_sort(above.begin(), above.end(), by_y_down);
    std::stable_sort(below.begin(), below.end(), by_y_down);
    append(result, std::move(above));
    for (auto& lines : core) append(result, std::move(lines));
    for (auto& lines : extra) append(result, std::move(lines));
    append(result, std::move(below));
    return result;
  }

  std::vector<TextLine> all = std::move(spanning_lines);
  for (auto& lines : columns) append(all, std::move(lines));
  std::stable_sort(all.begin(), all.end(), [](const TextLine& a, const TextLine& b) {
    if (kolvex::total_order_key(a.y) != kolvex::total_order_key(b.y)) return kolvex::TotalLess{}(b.y, a.y);
    return kolvex::TotalLess{}(a.items.front().x, b.items.front().x);
  });
  // Lines on one baseline are joined; each joined line is built once, in
  // reading order, when its joins are known.
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i + 1;
    while (j < all.size() && all[j].page == all[i].page && std::fabs(all[j].y - all[i].y) < 3) ++j;
    if (j == i + 1) {
      result.push_back(std::move(all[i]));
    } else {
      result.push_back(join_lines(std::span<TextLine>(all).subspan(i, j - i)));
    }
    i = j;
  }
  return result;
}

}  // namespace morvath
