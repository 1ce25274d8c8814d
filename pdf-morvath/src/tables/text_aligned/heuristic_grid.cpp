#include "tables/text_aligned/heuristic_grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/script.h"
#include "tables/text_aligned/acceptance_tests.h"
#include "tables/text_aligned/column_zones.h"
#include "tables/shared/dot_leaders.h"
#include "tables/text_aligned/heuristic_text.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/table_markdown.h"

namespace morvath::tables {
namespace {

constexpr std::size_t max_columns = 25;
constexpr std::size_t max_rows = 200;
constexpr float row_reach = 15.0f;

// Values sorted ascending by the total order, with a prefix count of a flag,
// answering "how many within (v - t, v + t)" by bisection.
class SortedValues {
 public:
  SortedValues(std::vector<std::pair<float, bool>> values) {
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return kolvex::TotalLess{}(a.first, b.first); });
    values_.reserve(values.size());
    flagged_.reserve(values.size() + 1);
    flagged_.push_back(0);
    for (const auto& [v, f] : values) {
      values_.push_back(v);
      flagged_.push_back(flagged_.back() + (f ? 1 : 0));
    }
  }
  const std::vector<float>& values() const { return values_; }
  // Count of values v with |v - centre| < t, and how many of those are flagged.
  std::pair<std::size_t, std::size_t> near(float centre, float t) const {
    if (std::isnan(centre) || std::isnan(t)) return {0, 0};
    const float lo = centre - t;
    const float hi = centre + t;
    // Strictly inside (lo, hi); NaN values sort to the ends and are never in.
    auto first = std::upper_bound(values_.begin(), values_.end(), lo, kolvex::TotalLess{});
    while (first != values_.end() && !(std::fabs(*first - centre) < t) && *first <= hi) ++first;
    auto last = std::lower_bound(first, values_.end(), hi, kolvex::TotalLess{});
    while (last != first && !(std::fabs(*(last - 1) - centre) < t)) --last;
    const auto a = static_cast<std::size_t>(first - values_.begin());
    const auto b = static_cast<std::size_t>(last - values_.begin());
    return {b - a, flagged_[b] - flagged_[a]};
  }

 private:
  std::vector<float> values_;
  std::vector<std::size_t> flagged_;
};

bool numeric_looking(std::string_view text) { return only_digits_and(trim_cell(text), U"+,-.%"); }

struct Cluster {
  float sum = 0;
  std::size_t count = 0;
  float mean() const { return sum / static_cast<float>(count); }
};

float column_tolerance(const std::vector<float>& xs, bool& dense, float& jump) {
  const std::size_t n = xs.size();
  const float a = n == 1 ? 60.0f : (xs.back() - xs.front()) / static_cast<float>(n - 1);
  float t = std::min(50.0f, std::max(25.0f, a));
  dense = false;
  jump = 0;
  std::vector<float> gaps;
  for (std::size_t i = 1; i < n; ++i)
    if (const float g = xs[i] - xs[i - 1]; g > 0.1f) gaps.push_back(g);
  if (gaps.size() < 3) return t;
  std::stable_sort(gaps.begin(), gaps.end(), kolvex::TotalLess{});
  const std::size_t g = gaps.size();
  const std::size_t u = std::min<std::size_t>(g / 2, 3);
  std::size_t v = g / 2;
  bool found = false;
  for (std::size_t i = u == 0 ? 0 : u - 1; i + u <= g - 1 && i + 1 < g; ++i) {
    const float d = gaps[i + 1] - gaps[i];
    if (d > jump) {
      jump = d;
      v = i;
      found = true;
    }
  }
  if (!found) v = g / 2;
  const float h = (gaps[v] + gaps[std::min(v + 1, g - 1)]) / 2.0f;
  if (h < 15.0f && jump > 2.0f && n >= 501) {
    dense = true;
    return std::max(h, 8.0f);
  }
  if (jump > 10.0f && h < t) t = std::max(h, 8.0f);
  return t;
}

// Adjacent clusters merged where a small cluster of figures sits beside a
// larger one. Only pairs touching a cluster that changed are looked at again,
// which gives the results of repeated full passes.
void merge_clusters(std::vector<Cluster>& clusters, const SortedValues& xs, float t) {
  if (clusters.size() < 3) return;
  const std::size_t k = clusters.size();
  std::vector<std::size_t> next(k);
  std::vector<std::size_t> prev(k);
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < k; ++i) {
    next[i] = i + 1 < k ? i + 1 : none;
    prev[i] = i == 0 ? none : i - 1;
  }
  std::vector<bool> alive(k, true);
  std::set<std::size_t> check;
  for (std::size_t i = 0; i + 1 < k; ++i) check.insert(i);
  while (!check.empty()) {
    std::set<std::size_t> again;
    for (const std::size_t i : check) {
      if (!alive[i]) continue;
      while (next[i] != none) {
        const std::size_t j = next[i];
        const float mi = clusters[i].mean();
        const float mj = clusters[j].mean();
        if (std::fabs(mj - mi) > 1.5f * t) break;
        const auto [near_i, num_i] = xs.near(mi, t);
        const auto [near_j, num_j] = xs.near(mj, t);
        const bool left_larger = near_i >= near_j;
        const std::size_t big = left_larger ? near_i : near_j;
        const std::size_t small = left_larger ? near_j : near_i;
        const std::size_t big_numeric = left_larger ? num_i : num_j;
        const float numeric_share = big == 0 ? 0.0f : static_cast<float>(big_numeric) / static_cast<float>(big);
        if (!(numeric_share > 0.5f && small <= 5 && small <= big / 2)) break;
        clusters[i].sum += clusters[j].sum;
        clusters[i].count += clusters[j].count;
        alive[j] = false;
        next[i] = next[j];
        if (next[j] != none) prev[next[j]] = i;
        if (prev[i] != none) again.insert(prev[i]);
      }
    }
    check = std::move(again);
  }
  std::vector<Cluster> kept;
  for (std::size_t i = 0; i < k; ++i)
    if (alive[i]) kept.push_back(clusters[i]);
  clusters = std::move(kept);
}

// Index of the first position with the least distance to v, from the
// positions sorted ascending with their indices; NaN positions never win.
std::optional<std::size_t> nearest(const std::vector<std::size_t>& order, const std::vector<float>& sorted, float v) {
  if (sorted.empty() || std::isnan(v)) return std::nullopt;
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), v, kolvex::TotalLess{});
  const std::size_t at = static_cast<std::size_t>(it - sorted.begin());
  std::optional<std::size_t> best;
  float best_d = 0;
  for (std::size_t c = at == 0 ? 0 : at - 1; c <= at && c < sorted.size(); ++c) {
    const float d = std::fabs(v - sorted[c]);
    const std::size_t idx = order[c];
    if (!(d == d)) continue;
    if (!best || d < best_d || (d == best_d && idx < *best)) {
      best = idx;
      best_d = d;
    }
  }
  return best;
}

// Positions (finite or infinite, no NaN) sorted ascending with their indices.
void sorted_positions(const std::vector<float>& positions, std::vector<std::size_t>& order, std::vector<float>& sorted) {
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (!std::isnan(positions[i])) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(positions[a], positions[b]); });
  for (const std::size_t i : order) sorted.push_back(positions[i]);
}

bool is_label_text(std::string_view cell) {
  const std::string_view t = trim_cell(cell);
  return t.size() >= 2 && (t.ends_with(':') || t.find(": ") != std::string_view::npos);
}

struct RowStats {
  std::size_t filled = 0;
  std::size_t labels = 0;
  std::size_t numeric = 0;
  bool repeated = false;
  float fill = 0;
};

RowStats row_stats(const std::vector<std::string>& row, std::size_t columns) {
  RowStats s;
  std::map<std::string_view, std::size_t> seen;
  for (const std::string& cell : row) {
    const std::string_view t = trim_cell(cell);
    if (t.empty()) continue;
    ++s.filled;
    if (is_label_text(cell)) ++s.labels;
    if (is_numeric_text(cell)) ++s.numeric;
    if (++seen[t] == 2) s.repeated = true;
  }
  s.fill = static_cast<float>(s.filled) / static_cast<float>(columns);
  return s;
}

bool is_strong(const RowStats& s) { return s.fill >= 0.4f || s.numeric >= 2; }

std::size_t start_row(const std::vector<std::vector<std::string>>& cells, std::size_t columns) {
  const std::size_t rows = cells.size();
  for (std::size_t r = 0; r < rows; ++r) {
    const RowStats s = row_stats(cells[r], columns);
    if (s.filled == 0) continue;
    const auto test_s = [&] {
      if (s.fill >= 0.4f) return true;
      if (s.fill < 0.3f || r + 1 >= rows) return false;
      const RowStats below = row_stats(cells[r + 1], columns);
      return below.labels == 0 && is_strong(below);
    };
    if (s.labels > 0 && (2 * s.labels >= s.filled || s.fill < 0.3f)) continue;
    if (s.filled == 1) {
      if (test_s()) return r;
      continue;
    }
    if (s.numeric >= 2) return r;
    if (s.repeated) {
      bool strong = false;
      for (std::size_t f = r + 1; f < rows && f <= r + 3; ++f) strong = strong || is_strong(row_stats(cells[f], columns));
      if (strong) continue;
    }
    if (test_s()) return r;
  }
  return 0;
}

bool right_to_left_cell(const std::vector<const TextItem*>& items) {
  std::size_t rtl = 0;
  std::size_t other = 0;
  for (const TextItem* item : items)
    for (const char32_t c : to_code_points(item->text)) {
      if (kolvex::is_right_to_left(c)) {
        ++rtl;
      } else if (kolvex::is_ascii_letter(c) ||
                 (c >= 0xAA && kolvex::is_alphabetic(c) && !kolvex::is_wide_east_asian(c))) {
        ++other;
      }
    }
  return rtl > other;
}

// The share of the cells' text, by bytes, set in a fixed-pitch font.
float fixed_pitch_share(const std::vector<std::vector<std::vector<const TextItem*>>>& grid) {
  std::size_t fixed = 0;
  std::size_t total = 0;
  std::map<std::string_view, bool> seen;
  for (const auto& row : grid)
    for (const auto& cell : row)
      for (const TextItem* item : cell) {
        const std::string_view font = item->font.str();
        auto found = seen.find(font);
        if (found == seen.end()) found = seen.emplace(font, is_fixed_pitch_font_name(font)).first;
        total += item->text.size();
        if (found->second) fixed += item->text.size();
      }
  return total == 0 ? 0.0f : static_cast<float>(fixed) / static_cast<float>(total);
}

// How many column starts the item runs across, its own excepted.
std::size_t crossed_columns(const TextItem& item, const std::vector<float>& columns) {
  constexpr float slack = 2.0f;
  const float right = item.x + item.width;
  std::size_t crossed = 0;
  for (const float p : columns)
    if (item.x + slack < p && p < right - slack) ++crossed;
  return crossed;
}

// The x range the entry's text covers; a piece of a split figure run lies
// centred on its x, not to the right of it.
std::pair<float, float> entry_span(const GridEntry& e) {
  const float width = std::max(e.item->width, 0.0f);
  if (e.split_piece) return {e.item->x - 0.5f * width, e.item->x + 0.5f * width};
  return {e.item->x, e.item->x + width};
}

// The column ranges of the kept rows, or none when they do not give a grid
// like the one the left edges found (too few columns, or text without widths).
std::optional<std::vector<Zone>> kept_row_zones(std::span<const GridEntry> entries,
                                                const std::vector<std::optional<std::size_t>>& row_of,
                                                const std::vector<bool>& excluded, std::size_t first,
                                                std::size_t end, std::size_t column_count) {
  std::vector<RowSpan> spans;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const GridEntry& e = entries[k];
    if (!row_of[k] || *row_of[k] < first || *row_of[k] >= end) continue;
    if (e.index < excluded.size() && excluded[e.index]) continue;
    if (!(e.item->width > 0.0f)) return std::nullopt;
    const auto [left, right] = entry_span(e);
    spans.push_back({*row_of[k], left, right});
  }
  // A lone title or note row may run across a gap; a second such row cannot.
  const std::size_t stray_rows = end - first >= 4 ? 1 : 0;
  std::vector<Zone> zones = column_zones(spans, stray_rows);
  if (zones.size() < 2 || zones.size() > max_columns || 2 * zones.size() + 1 < column_count) return std::nullopt;
  return zones;
}

}  // namespace

bool is_numeric_text(std::string_view text) { return only_digits_and(trim_cell(text), U"+,-."); }

bool all_short_numbers(const std::vector<std::string_view>& texts) {
  for (const std::string_view t : texts) {
    if (t.size() > 2) return false;
    for (const char c : t)
      if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string join_cell_items(std::span<const TextItem* const> items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view text = trim_cell(items[i]->text);
    if (text.empty()) continue;
    if (!out.empty()) {
      bool space = true;
      const char last = out.back();
      if (last == '(' || last == '[' || last == '{' || text.front() == ')' || text.front() == ']' ||
          text.front() == '}')
        space = false;
      else if (last == '-' || text.front() == '-')
        space = false;
      else if (i > 0) {
        const TextItem& before = *items[i - 1];
        const float ratio_a = items[i]->font_size / before.font_size;
        const float ratio_b = before.font_size / items[i]->font_size;
        if ((ratio_a < 0.85f || ratio_b < 0.85f) && std::fabs(items[i]->y - before.y) > 1.0f) space = false;
      }
      if (space) out.push_back(' ');
    }
    out.append(text);
  }
  return out;
}

std::optional<DetectedTable> build_heuristic_grid(std::span<const GridEntry> entries, bool strict,
                                                  const std::vector<bool>& excluded) {
  std::vector<const GridEntry*> candidates;
  for (const GridEntry& e : entries)
    if (!(e.index < excluded.size() && excluded[e.index])) candidates.push_back(&e);
  if (candidates.empty()) return std::nullopt;
  const std::size_t n = candidates.size();

  std::vector<std::pair<float, bool>> x_flags;
  x_flags.reserve(n);
  for (const GridEntry* e : candidates) x_flags.emplace_back(e->item->x, numeric_looking(e->item->text));
  const SortedValues xs(std::move(x_flags));
  bool dense = false;
  float jump = 0;
  const float t = column_tolerance(xs.values(), dense, jump);

  std::vector<Cluster> clusters;
  float last_member = 0;
  for (const float x : xs.values()) {
    if (clusters.empty()) {
      clusters.push_back({x, 1});
      last_member = x;
      continue;
    }
    const float reference = dense ? last_member : clusters.back().mean();
    if (x - reference > t) {
      clusters.push_back({x, 1});
    } else {
      clusters.back().sum += x;
      ++clusters.back().count;
    }
    last_member = x;
  }
  merge_clusters(clusters, xs, t);

  const std::size_t support = std::max<std::size_t>((n / clusters.size()) / 4, 2);
  std::vector<float> columns;
  for (const Cluster& c : clusters)
    if (xs.near(c.mean(), t).first >= support) columns.push_back(c.mean());
  if (strict)
    for (const float p : columns)
      if (static_cast<float>(xs.near(p, t).first) > 0.6f * static_cast<float>(n)) return std::nullopt;
  if (columns.size() < 2 || columns.size() > max_columns) return std::nullopt;
  const std::size_t column_count = columns.size();

  std::vector<float> ys;
  std::vector<float> sizes;
  for (const GridEntry* e : candidates) {
    ys.push_back(e->item->y);
    sizes.push_back(e->item->font_size);
  }
  std::stable_sort(ys.begin(), ys.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  std::stable_sort(sizes.begin(), sizes.end(), kolvex::TotalLess{});
  const float row_tolerance = std::max(0.8f * sizes[n / 2], 4.0f);
  std::vector<float> rows;
  Cluster row_cluster{ys.front(), 1};
  for (std::size_t i = 1; i < ys.size(); ++i) {
    if (row_cluster.mean() - ys[i] >= row_tolerance) {
      rows.push_back(row_cluster.mean());
      row_cluster = {ys[i], 1};
    } else {
      row_cluster.sum += ys[i];
      ++row_cluster.count;
    }
  }
  rows.push_back(row_cluster.mean());
  if (rows.size() < 2) return std::nullopt;

  std::vector<std::size_t> column_order;
  std::vector<float> column_sorted;
  sorted_positions(columns, column_order, column_sorted);
  std::vector<std::size_t> row_order;
  std::vector<float> row_sorted;
  sorted_positions(rows, row_order, row_sorted);

  const float cover = strict ? 30.0f : 40.0f;
  std::size_t covered = 0;
  for (const GridEntry& e : entries) {
    const auto c = nearest(column_order, column_sorted, e.item->x);
    if (c && std::fabs(e.item->x - columns[*c]) < cover) ++covered;
  }
  if (static_cast<float>(covered) / static_cast<float>(entries.size()) < (strict ? 0.7f : 0.5f)) return std::nullopt;

  float smallest = 0;
  for (std::size_t i = 1; i < columns.size(); ++i) {
    const float d = std::fabs(columns[i] - columns[i - 1]);
    if (i == 1 || d < smallest) smallest = d;
  }
  const float reach = std::min(50.0f, std::max(25.0f, 0.5f * smallest));
  using Grid = std::vector<std::vector<std::vector<const TextItem*>>>;
  Grid grid(rows.size(), std::vector<std::vector<const TextItem*>>(column_count));
  // Each entry's row, when one lies within reach.
  std::vector<std::optional<std::size_t>> row_of(entries.size());
  std::vector<std::pair<std::size_t, std::size_t>> placed;  // (entry index, row)
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const GridEntry& e = entries[k];
    const auto r = nearest(row_order, row_sorted, e.item->y);
    if (!r || !(std::fabs(e.item->y - rows[*r]) < row_reach)) continue;
    row_of[k] = r;
    const auto c = nearest(column_order, column_sorted, e.item->x);
    if (!c || !(std::fabs(e.item->x - columns[*c]) < reach)) continue;
    grid[*r][*c].push_back(e.item);
    placed.emplace_back(e.index, *r);
  }

  std::vector<std::vector<std::string>> provisional(rows.size(), std::vector<std::string>(column_count));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < column_count; ++c) provisional[r][c] = join_cell_items(grid[r][c]);
  std::size_t first = start_row(provisional, column_count);
  std::size_t end = rows.size();
  // A row at either edge with text running across several columns is a
  // caption or the prose beside the table, not one of its rows.
  if (column_count >= 3) {
    const std::size_t limit = std::min<std::size_t>(column_count - 1, 3);
    // Every entry of the row counts, placed in a cell or not.
    std::vector<bool> spanning(rows.size(), false);
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (row_of[k] && crossed_columns(*entries[k].item, columns) >= limit) spanning[*row_of[k]] = true;
    const auto spans_columns = [&](std::size_t r) { return spanning[r]; };
    while (end > first && spans_columns(end - 1)) --end;
    while (first < end && spans_columns(first)) ++first;
  }
  if (end == first) return std::nullopt;

  // Only entries placed in the dropped rows leave the table; one placed in a
  // kept row near a dropped one stays, or its text would be lost from both.
  std::vector<std::size_t> item_indices;
  const std::optional<std::vector<Zone>> zones = kept_row_zones(entries, row_of, excluded, first, end, column_count);
  if (zones) {
    // Cells poured again by the ranges the columns cover.
    grid.assign(rows.size(), std::vector<std::vector<const TextItem*>>(zones->size()));
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (!row_of[k] || *row_of[k] < first || *row_of[k] >= end) continue;
      const TextItem& item = *entries[k].item;
      const auto [left, right] = entry_span(entries[k]);
      const auto z = zone_of(*zones, left, right, reach);
      if (!z) continue;
      grid[*row_of[k]][*z].push_back(&item);
      item_indices.push_back(entries[k].index);
    }
    columns.clear();
    for (const Zone& zone : *zones) columns.push_back(zone.first);
  } else {
    for (const auto& [index, row] : placed)
      if (row >= first && row < end) item_indices.push_back(index);
  }
  const std::size_t column_count_kept = columns.size();
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(end), rows.end());
  grid.erase(grid.begin() + static_cast<std::ptrdiff_t>(end), grid.end());
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
  grid.erase(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(first));
  const std::size_t row_count = rows.size();

  CellRows cells(row_count, std::vector<std::string>(column_count_kept));
  for (std::size_t r = 0; r < row_count; ++r)
    for (std::size_t c = 0; c < column_count_kept; ++c) {
      std::vector<const TextItem*>& items = grid[r][c];
      if (items.empty()) continue;
      const bool rtl = right_to_left_cell(items);
      std::stable_sort(items.begin(), items.end(), [rtl](const TextItem* a, const TextItem* b) {
        return rtl ? kolvex::TotalLess{}(b->x, a->x) : kolvex::TotalLess{}(a->x, b->x);
      });
      cells[r][c] = join_cell_items(items);
    }

  std::vector<std::string_view> non_empty;
  std::size_t first_filled = 0;
  std::size_t multi = 0;
  std::size_t filled = 0;
  for (const auto& row : cells) {
    std::size_t in_row = 0;
    for (const std::string& cell : row)
      if (!trim_cell(cell).empty()) {
        non_empty.push_back(trim_cell(cell));
        ++in_row;
      }
    if (!row.empty() && !trim_cell(row.front()).empty()) ++first_filled;
    if (in_row >= 2) ++multi;
    for (const std::string& cell : row) filled += cell.empty() ? 0 : 1;
  }
  if (!strict && row_count < 3 && !non_empty.empty() && all_short_numbers(non_empty)) return std::nullopt;
  const bool kv = column_count_kept <= 5 && is_key_value_list(cells);
  if (!kv && first_filled < row_count / 4) return std::nullopt;
  if (multi < std::max<std::size_t>(strict ? row_count / 2 : row_count / 3, 1)) return std::nullopt;
  if (row_count > max_rows) return std::nullopt;
  if (row_count == 0 || static_cast<float>(filled) / static_cast<float>(row_count) < 1.5f) return std::nullopt;
  if (looks_like_form_list(cells) || !has_consistent_fill(cells) || !has_measurement_cells(cells, strict))
    return std::nullopt;
  if (!kv && looks_like_prose_cells(cells)) return std::nullopt;
  if (has_dot_leaders(cells)) return std::nullopt;
  if (looks_like_list(cells) || looks_like_code(cells, fixed_pitch_share(grid)) || looks_like_garbled_text(cells))
    return std::nullopt;
  if (!kv) {
    const auto filled_in = [](const std::vector<std::string>& row) {
      return std::count_if(row.begin(), row.end(), [](const std::string& c) { return !trim_cell(c).empty(); });
    };
    // A lone label on top: AlignedTextThatIsNoTable.StaysProse, "a lone label over box labels".
    if (filled_in(cells.front()) < 2) return std::nullopt;
    // A header and one row, written out: AlignedTextThatIsNoTable.StaysProse, "labels of boxes side by side".
    const std::size_t written = pipe_table_rows(cells);
    if (written < 3) return std::nullopt;
    // Few rows of words, one a lone label: AlignedTextThatIsNoTable.StaysProse, "labels of a model diagram in small print".
    if (written < 4 && count_data_cells(cells) < 2 &&
        std::any_of(cells.begin(), cells.end(), [&](const std::vector<std::string>& row) { return filled_in(row) == 1; }))
      return std::nullopt;
    // Two rows running across the columns: AlignedTextThatIsNoTable.StaysProse, "prose lines running across the columns".
    if (columns.size() >= 3) {
      const std::size_t limit = std::min<std::size_t>(columns.size() - 1, 3);
      std::size_t spanning = 0;
      for (const auto& row : grid)
        if (std::any_of(row.begin(), row.end(), [&](const std::vector<const TextItem*>& cell) {
              return std::any_of(cell.begin(), cell.end(),
                                 [&](const TextItem* item) { return crossed_columns(*item, columns) >= limit; });
            }))
          ++spanning;
      if (spanning >= 2) return std::nullopt;
    }
  }
  return detected_table_new(std::move(columns), std::move(rows), std::move(cells), std::move(item_indices));
}

}  // namespace morvath::tables
