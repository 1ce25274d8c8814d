#include "tables/ruled/ruling_lines.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "base/numeric.h"
#include "base/text/white_space.h"
#include "tables/ruled/ruled_split.h"

namespace morvath::tables {
namespace {

constexpr float kMaxSlope = 0.0349207707f;  // tan 2 degrees

bool descending_pos(const RulingLine& a, const RulingLine& b) { return kolvex::TotalLess{}(b.pos, a.pos); }

// -0 and +0 compare equal to every bound, so they share a key.
float band_key(float v) { return v + 0.0f; }

}  // namespace

std::string trimmed_text(const TextItem& item) { return std::string(kolvex::trim_white_space(item.text)); }

PageTextIndex::PageTextIndex(std::span<const TextItem> items, std::uint32_t page) : items_(items), page_(page) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (item.page != page || item.kind.is_image() || std::isnan(item.y) || kolvex::is_blank(item.text)) continue;
    by_y_.emplace_back(i, &item);
  }
  std::stable_sort(by_y_.begin(), by_y_.end(), [](const ItemRef& a, const ItemRef& b) {
    return kolvex::TotalLess{}(band_key(a.second->y), band_key(b.second->y));
  });
  spans_.reserve(by_y_.size());
  for (const ItemRef& e : by_y_) {
    const TextItem& item = *e.second;
    spans_.push_back({item.y, item.x, item.x + std::max(item.width, 0.0f)});
    if (is_table_caption(item.text)) caption_ys_.push_back(band_key(item.y));
  }
}

bool PageTextIndex::caption_between(float lo, float hi) const {
  const auto first = std::upper_bound(caption_ys_.begin(), caption_ys_.end(), lo);
  return first != caption_ys_.end() && *first < hi;
}

std::pair<std::size_t, std::size_t> PageTextIndex::band_range(float lo, float hi) const {
  if (std::isnan(lo) || std::isnan(hi) || hi < lo) return {0, 0};
  lo = band_key(lo);
  hi = band_key(hi);
  const auto first = std::lower_bound(spans_.begin(), spans_.end(), lo,
                                      [](const Span& e, float v) { return kolvex::TotalLess{}(band_key(e.y), v); });
  const auto last = std::upper_bound(first, spans_.end(), hi,
                                     [](float v, const Span& e) { return kolvex::TotalLess{}(v, band_key(e.y)); });
  return {static_cast<std::size_t>(first - spans_.begin()), static_cast<std::size_t>(last - spans_.begin())};
}

std::span<const ItemRef> PageTextIndex::band(float lo, float hi) const {
  const auto [first, last] = band_range(lo, hi);
  return std::span<const ItemRef>(by_y_).subspan(first, last - first);
}

Rulings classify_ruling_segments(std::span<const LineSegment> segments, std::uint32_t page) {
  Rulings out;
  for (const LineSegment& s : segments) {
    if (s.page != page) continue;
    const float dx = s.x2 - s.x1;
    const float dy = s.y2 - s.y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= 20)) continue;
    const float adx = std::fabs(dx);
    const float ady = std::fabs(dy);
    if (adx > 0.01f && ady / adx <= kMaxSlope)
      out.horizontal.push_back({(s.y1 + s.y2) * 0.5f, std::min(s.x1, s.x2), std::max(s.x1, s.x2)});
    else if (ady > 0.01f && adx / ady <= kMaxSlope)
      out.vertical.push_back({(s.x1 + s.x2) * 0.5f, std::min(s.y1, s.y2), std::max(s.y1, s.y2)});
  }
  return out;
}

std::vector<RulingLine> merge_ruling_lines(std::span<const RulingLine> lines) {
  std::vector<RulingLine> sorted(lines.begin(), lines.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const RulingLine& a, const RulingLine& b) {
    if (kolvex::total_order_key(a.pos) != kolvex::total_order_key(b.pos)) return descending_pos(a, b);
    return kolvex::TotalLess{}(a.start, b.start);
  });
  std::vector<RulingLine> out;
  std::size_t first = 0;
  while (first < sorted.size()) {
    std::size_t end = first + 1;
    while (end < sorted.size() && std::fabs(sorted[first].pos - sorted[end].pos) <= 2) ++end;
    double sum = 0;
    for (std::size_t i = first; i < end; ++i) sum += sorted[i].pos;
    const float mean = kolvex::narrow_to_float(sum / static_cast<double>(end - first));
    std::vector<RulingLine> group(sorted.begin() + static_cast<std::ptrdiff_t>(first),
                                  sorted.begin() + static_cast<std::ptrdiff_t>(end));
    std::stable_sort(group.begin(), group.end(),
                     [](const RulingLine& a, const RulingLine& b) { return kolvex::TotalLess{}(a.start, b.start); });
    float run_start = group.front().start;
    float run_end = group.front().end;
    for (std::size_t i = 1; i < group.size(); ++i) {
      if (group[i].start <= run_end + 6) {
        run_end = std::max(run_end, group[i].end);
      } else {
        out.push_back({mean, run_start, run_end});
        run_start = group[i].start;
        run_end = group[i].end;
      }
    }
    out.push_back({mean, run_start, run_end});
    first = end;
  }
  std::stable_sort(out.begin(), out.end(), descending_pos);
  return out;
}

bool is_evenly_spaced(std::span<const RulingLine> lines) {
  if (lines.size() < 5) return false;
  const std::size_t n = lines.size() - 1;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += std::fabs(lines[i].pos - lines[i + 1].pos);
  const double mean = sum / static_cast<double>(n);
  if (!(mean > 0.1)) return false;
  double var = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = std::fabs(lines[i].pos - lines[i + 1].pos) - mean;
    var += d * d;
  }
  return std::sqrt(var / static_cast<double>(n)) / mean < 0.02;
}

std::vector<std::vector<RulingLine>> group_rulings_by_extent(std::span<const RulingLine> lines) {
  // A line joins a group only within 8 of its first line at both ends, so
  // keyed by 8-point cells of (start, end) each cell holds one group's first
  // line at most and a line looks at the nine cells around its own.
  std::vector<std::vector<RulingLine>> groups;
  std::map<std::pair<double, double>, std::vector<std::size_t>> cells;
  const auto cell_of = [](float v) { return std::floor(static_cast<double>(v) / 8.0); };
  for (const RulingLine& line : lines) {
    const bool finite = std::isfinite(line.start) && std::isfinite(line.end);
    std::optional<std::size_t> best;
    float best_cost = 0;
    if (finite) {
      const double cs = cell_of(line.start);
      const double ce = cell_of(line.end);
      for (const double a : {cs - 1, cs, cs + 1}) {
        for (const double b : {ce - 1, ce, ce + 1}) {
          const auto found = cells.find({a, b});
          if (found == cells.end()) continue;
          for (const std::size_t g : found->second) {
            const RulingLine& head = groups[g].front();
            const float ds = std::fabs(head.start - line.start);
            const float de = std::fabs(head.end - line.end);
            if (!(ds <= 8 && de <= 8)) continue;
            const float cost = ds + de;
            if (!best || cost < best_cost || (cost == best_cost && g < *best)) {
              best = g;
              best_cost = cost;
            }
          }
        }
      }
    }
    if (best) {
      groups[*best].push_back(line);
    } else {
      if (finite) cells[{cell_of(line.start), cell_of(line.end)}].push_back(groups.size());
      groups.push_back({line});
    }
  }
  for (auto& group : groups) std::stable_sort(group.begin(), group.end(), descending_pos);
  return groups;
}

std::vector<TextRow> group_items_into_rows(const PageTextIndex& index, std::span<const RulingLine> rulings) {
  if (rulings.empty()) return {};
  float top = rulings.front().pos;
  float bottom = top;
  float left = rulings.front().start;
  float right = rulings.front().end;
  for (const RulingLine& r : rulings) {
    top = std::fmax(top, r.pos);
    bottom = std::fmin(bottom, r.pos);
    left = std::fmin(left, r.start);
    right = std::fmax(right, r.end);
  }
  top += 2;
  bottom -= 2;
  left -= 6;
  right += 6;
  std::vector<ItemRef> picked;
  for (const ItemRef& e : index.band(bottom, top)) {
    const TextItem& item = *e.second;
    if (item.x <= right && item.x + std::max(item.width, 0.0f) >= left) picked.push_back(e);
  }
  // Index order first, so the sort below is the stable one over list order.
  std::sort(picked.begin(), picked.end(), [](const ItemRef& a, const ItemRef& b) { return a.first < b.first; });
  std::stable_sort(picked.begin(), picked.end(), [](const ItemRef& a, const ItemRef& b) {
    const auto ya = kolvex::total_order_key(a.second->y);
    const auto yb = kolvex::total_order_key(b.second->y);
    if (ya != yb) return yb < ya;
    return kolvex::TotalLess{}(a.second->x, b.second->x);
  });
  std::vector<TextRow> rows;
  for (const ItemRef& e : picked) {
    if (rows.empty() || !(std::fabs(rows.back().y - e.second->y) <= 2.5f))
      rows.push_back({e.second->y, {}});
    rows.back().items.push_back(e);
  }
  for (TextRow& row : rows)
    std::stable_sort(row.items.begin(), row.items.end(), [](const ItemRef& a, const ItemRef& b) {
      return kolvex::TotalLess{}(a.second->x, b.second->x);
    });
  return rows;
}

std::vector<TextRow> group_items_into_rows(std::span<const TextItem> items, std::span<const RulingLine> rulings,
                                           std::uint32_t page) {
  return group_items_into_rows(PageTextIndex(items, page), rulings);
}

std::optional<std::size_t> nearest_position_index(float value, std::span<const float> positions) {
  if (positions.empty()) return std::nullopt;
  std::size_t best = 0;
  float best_distance = std::fabs(positions[0] - value);
  for (std::size_t i = 1; i < positions.size(); ++i) {
    const float d = std::fabs(positions[i] - value);
    if (d < best_distance || (std::isnan(best_distance) && !std::isnan(d))) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

std::size_t count_rulings_longer_than(std::span<const RulingLine> rulings, float span, float fraction, bool strict) {
  const float limit = fraction * span;
  std::size_t n = 0;
  for (const RulingLine& r : rulings) {
    const float length = r.end - r.start;
    if (strict ? length > limit : length >= limit) ++n;
  }
  return n;
}

std::size_t count_filled_rows(const CellRows& cells) {
  return static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [](const std::vector<std::string>& row) {
    return std::any_of(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
  }));
}

std::size_t count_filled_columns(const CellRows& cells, std::size_t first, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t c = first; c < end; ++c)
    if (std::any_of(cells.begin(), cells.end(),
                    [c](const std::vector<std::string>& row) { return c < row.size() && !row[c].empty(); }))
      ++n;
  return n;
}

std::size_t count_filled_cells_from(const CellRows& cells, std::size_t first_row) {
  std::size_t n = 0;
  for (std::size_t r = first_row; r < cells.size(); ++r)
    for (const std::string& c : cells[r])
      if (!c.empty()) ++n;
  return n;
}

std::size_t count_digit_cells(const CellRows& cells, std::size_t first_row) {
  std::size_t n = 0;
  for (std::size_t r = first_row; r < cells.size(); ++r)
    for (const std::string& c : cells[r])
      if (std::any_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) ++n;
  return n;
}

std::vector<float> consecutive_gaps(std::span<const float> values) {
  std::vector<float> out;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) out.push_back(std::fabs(values[i] - values[i + 1]));
  return out;
}

std::vector<float> row_positions(std::span<const TextRow> rows) {
  std::vector<float> out;
  out.reserve(rows.size());
  for (const TextRow& row : rows) out.push_back(row.y);
  return out;
}

void append_midpoints(std::vector<float>& out, std::span<const float> values) {
  for (std::size_t i = 0; i + 1 < values.size(); ++i) out.push_back((values[i] + values[i + 1]) * 0.5f);
}

}  // namespace morvath::tables
