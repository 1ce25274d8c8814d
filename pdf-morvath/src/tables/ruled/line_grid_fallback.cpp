#include "tables/ruled/line_grid_fallback.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/numeric.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

std::int32_t level_key(float pos) {
  return kolvex::saturating_cast<std::int32_t>(std::round(pos * 10.0f));
}

struct EndPoint {
  float at = 0;
  std::int32_t level = 0;
};

// Keys of the rulings whose end lies strictly within 5 of c.
void levels_near(std::span<const EndPoint> ends, float c, std::set<std::int32_t>& out) {
  const auto first = std::upper_bound(ends.begin(), ends.end(), c - 5,
                                      [](float v, const EndPoint& e) { return !kolvex::TotalLess{}(e.at, v); });
  for (auto it = first; it != ends.end() && it->at < c + 5; ++it)
    if (std::fabs(it->at - c) < 5) out.insert(it->level);
}

// For each column, the merged y spans of its vertical rules; a rule is
// crossed when some column within its reach covers its y.
std::vector<RulingLine> rulings_crossing_verticals(std::span<const RulingLine> h, std::span<const RulingLine> v,
                                                   std::span<const float> columns) {
  std::vector<std::vector<std::pair<float, float>>> spans(columns.size());
  for (const RulingLine& r : v) {
    const auto at = std::upper_bound(columns.begin(), columns.end(), r.pos, kolvex::TotalLess{});
    if (at == columns.begin()) continue;
    spans[static_cast<std::size_t>(at - columns.begin()) - 1].emplace_back(r.start, r.end);
  }
  for (auto& list : spans) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return kolvex::TotalLess{}(a.first, b.first); });
    std::vector<std::pair<float, float>> merged;
    for (const auto& span : list) {
      if (!merged.empty() && span.first <= merged.back().second) merged.back().second = std::fmax(merged.back().second, span.second);
      else merged.push_back(span);
    }
    list = std::move(merged);
  }
  std::vector<RulingLine> out;
  for (const RulingLine& r : h) {
    const auto first = std::lower_bound(columns.begin(), columns.end(), r.start - 6 - 3, kolvex::TotalLess{});
    bool crossed = false;
    for (auto c = first; c != columns.end() && !crossed && !(r.end + 6 < *c); ++c) {
      const auto& list = spans[static_cast<std::size_t>(c - columns.begin())];
      // The last span starting at or below pos + 2 is the only one that can cover it.
      const auto after = std::upper_bound(list.begin(), list.end(), r.pos + 2,
                                          [](float y, const auto& span) { return kolvex::TotalLess{}(y, span.first); });
      crossed = after != list.begin() && std::prev(after)->second >= r.pos - 2;
    }
    if (crossed) out.push_back(r);
  }
  return out;
}

}  // namespace

std::vector<float> supported_endpoint_columns(std::span<const float> candidates, std::span<const RulingLine> h,
                                              std::size_t need) {
  // Candidates lie more than 5 apart, so each end is near two at most:
  // bisection over the sorted ends keeps this linear.
  std::vector<EndPoint> starts;
  std::vector<EndPoint> ends;
  for (const RulingLine& r : h) {
    starts.push_back({r.start, level_key(r.pos)});
    ends.push_back({r.end, level_key(r.pos)});
  }
  const auto by_at = [](const EndPoint& a, const EndPoint& b) { return kolvex::TotalLess{}(a.at, b.at); };
  std::stable_sort(starts.begin(), starts.end(), by_at);
  std::stable_sort(ends.begin(), ends.end(), by_at);
  std::vector<float> kept;
  std::set<std::int32_t> levels;
  for (const float c : candidates) {
    levels.clear();
    levels_near(starts, c, levels);
    levels_near(ends, c, levels);
    if (levels.size() >= need) kept.push_back(c);
  }
  return kept;
}

std::optional<DetectedTable> build_line_grid_table(const PageTextIndex& index, std::span<const RulingLine> h,
                                                   std::span<const RulingLine> v) {
  std::vector<RulingLine> crossed;
  const std::uint32_t page = index.page();
  std::vector<float> columns;
  const bool vertical_mode = v.size() >= 2;
  if (vertical_mode) {
    std::vector<float> xs;
    for (const RulingLine& r : v) xs.push_back(r.pos);
    columns = cluster_positions(xs, 3);
  } else {
    std::vector<float> ends;
    for (const RulingLine& r : h) {
      ends.push_back(r.start);
      ends.push_back(r.end);
    }
    const std::vector<float> candidates = cluster_positions(ends, 5);
    if (candidates.size() < 3) return std::nullopt;
    std::set<std::int32_t> distinct;
    for (const RulingLine& r : h) distinct.insert(level_key(r.pos));
    if (distinct.size() < 2) return std::nullopt;
    columns = supported_endpoint_columns(candidates, h, (distinct.size() + 1) / 2);
    if (columns.size() < 3) return std::nullopt;
  }

  // Rules that no vertical rule reaches (an underline, a fraction bar, a
  // rule of another block) are not lines of a grid drawn with verticals.
  if (vertical_mode && columns.size() < 22) crossed = rulings_crossing_verticals(h, v, columns);
  if (crossed.size() >= 3) h = crossed;

  std::vector<float> ys;
  for (const RulingLine& r : h) ys.push_back(r.pos);
  std::vector<float> rows = cluster_positions(ys, 3);
  if (rows.size() < 3 || columns.size() < 3 || columns.size() >= 22 || rows.size() >= 81) return std::nullopt;

  const float width = columns.back() - columns.front();
  if (!(width >= 50)) return std::nullopt;
  const float height = std::fabs(rows.back() - rows.front());
  if (!(height >= 20)) return std::nullopt;
  if (width > 500 && height > 700 && h.size() < 5 && v.size() < 5) return std::nullopt;

  if (count_rulings_longer_than(h, width, 0.5f, true) <= 2 && count_rulings_longer_than(h, width, 0.15f, true) < 6)
    return std::nullopt;
  if (vertical_mode && count_rulings_longer_than(v, height, 0.3f, true) <= 1 &&
      count_rulings_longer_than(v, height, 0.1f, true) < 4)
    return std::nullopt;

  std::stable_sort(rows.begin(), rows.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  // Images and blank text never fill a cell; the filler gets the rest, and
  // its positions are mapped back to the caller's list.
  std::vector<TextItem> text;
  std::vector<std::size_t> positions;
  for (const ItemRef& e : index.band(rows.back() - 2, rows.front() + 2)) {
    text.push_back(*e.second);
    positions.push_back(e.first);
  }
  FilledCells filled = fill_table_cells(text, columns, rows, page);
  for (std::size_t& i : filled.item_indices) i = positions[i];
  std::sort(filled.item_indices.begin(), filled.item_indices.end());
  const CellRows& cells = filled.cells;
  if (count_filled_rows(cells) < 2) return std::nullopt;
  const std::size_t row_width = cells.empty() ? 0 : cells.front().size();
  const std::size_t total = cells.size() * row_width;
  if (total > 0 &&
      static_cast<double>(count_filled_cells_from(cells, 0)) / static_cast<double>(total) < 0.15)
    return std::nullopt;
  if (count_filled_columns(cells, 0, row_width) < 2) return std::nullopt;
  // The share is of the text inside the grid's box: a small ruled table on
  // a page of prose holds all of its own text and little of the page's.
  std::size_t in_box = 0;
  for (const ItemRef& e : index.band(rows.back() - 2, rows.front() + 2)) {
    const float centre = e.second->x + std::max(e.second->width, 0.0f) * 0.5f;
    if (columns.front() - 2 <= centre && centre <= columns.back() + 2) ++in_box;
  }
  if (in_box > 0 && static_cast<double>(filled.item_indices.size()) / static_cast<double>(in_box) < 0.2)
    return std::nullopt;
  if (rows.size() > 4) {
    const std::vector<float> gaps = consecutive_gaps(rows);
    double mean = 0;
    for (const float g : gaps) mean += g;
    mean /= static_cast<double>(gaps.size());
    if (mean > 0.1) {
      double var = 0;
      for (const float g : gaps) var += (g - mean) * (g - mean);
      if (std::sqrt(var / static_cast<double>(gaps.size())) / mean < 0.02) return std::nullopt;
    }
  }
  rows.pop_back();
  return detected_table_new(std::move(columns), std::move(rows), std::move(filled.cells),
                            std::move(filled.item_indices));
}

}  // namespace morvath::tables
