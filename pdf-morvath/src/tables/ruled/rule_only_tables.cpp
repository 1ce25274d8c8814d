#include "tables/ruled/rule_only_tables.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/numeric.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {

std::vector<float> row_column_starts(const TextRow& row) {
  std::vector<std::pair<float, float>> spans;
  for (const auto& [index, item] : row.items) spans.emplace_back(item->x, item->x + std::max(item->width, 0.0f));
  std::stable_sort(spans.begin(), spans.end(),
                   [](const auto& a, const auto& b) { return kolvex::TotalLess{}(a.first, b.first); });
  std::vector<float> starts;
  float right = 0;
  for (const auto& [x, end] : spans) {
    if (starts.empty() || x > right + 6) {
      starts.push_back(x);
      right = end;
    } else {
      right = std::fmax(right, end);
    }
  }
  return starts;
}

std::optional<std::vector<float>> widest_row_column_starts(std::span<const TextRow> rows) {
  std::optional<std::vector<float>> best;
  for (const TextRow& row : rows) {
    std::vector<float> starts = row_column_starts(row);
    if (!best || starts.size() >= best->size()) best = std::move(starts);
  }
  return best;
}

std::size_t count_spread_rows(std::span<const TextRow> rows, std::span<const float> starts, std::size_t threshold) {
  std::size_t n = 0;
  for (const TextRow& row : rows) {
    std::set<std::size_t> columns;
    for (const auto& [index, item] : row.items)
      if (const auto c = nearest_position_index(item->x, starts)) columns.insert(*c);
    if (columns.size() >= threshold) ++n;
  }
  return n;
}

std::optional<DetectedTable> find_rule_only_table(const PageTextIndex& index, std::span<const RulingLine> h,
                                                  std::span<const RulingLine> v) {
  const std::vector<RulingLine> lines = merge_ruling_lines(h);
  if (lines.size() < 4 || is_evenly_spaced(lines)) return std::nullopt;

  std::vector<float> sorted;
  for (const RulingLine& l : lines) sorted.push_back(l.pos);
  std::stable_sort(sorted.begin(), sorted.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  std::vector<float> levels;
  for (const float p : sorted)
    if (levels.empty() || !(std::fabs(levels.back() - p) <= 2)) levels.push_back(p);
  const std::size_t k = levels.size();

  if (k >= 2) {
    std::vector<float> gaps;
    for (std::size_t i = 0; i + 1 < k; ++i) gaps.push_back(levels[i] - levels[i + 1]);
    std::vector<float> ascending = gaps;
    std::stable_sort(ascending.begin(), ascending.end(), kolvex::TotalLess{});
    const float median = ascending[(k - 1) / 2];
    if (median > 0 && ascending.back() > 2.5f * median) return std::nullopt;
    if (k >= 4) {
      for (std::size_t i = 0; i + 2 < gaps.size(); ++i) {
        const float mean = (gaps[i] + gaps[i + 1] + gaps[i + 2]) / 3;
        if (!(mean > 0.1f)) continue;
        const float d1 = gaps[i] - mean, d2 = gaps[i + 1] - mean, d3 = gaps[i + 2] - mean;
        if (std::sqrt((d1 * d1 + d2 * d2 + d3 * d3) / 3) / mean < 0.02f) return std::nullopt;
      }
    }
  }

  float min_x = lines.front().start;
  float max_x = lines.front().end;
  for (const RulingLine& l : lines) {
    min_x = std::fmin(min_x, l.start);
    max_x = std::fmax(max_x, l.end);
  }
  const float width = max_x - min_x;
  if (!(width >= 100)) return std::nullopt;

  std::vector<float> crossing;
  for (const RulingLine& r : v)
    if (r.start <= levels.front() + 2 && r.end >= levels.back() - 2 && min_x - 6 <= r.pos && r.pos <= max_x + 6)
      crossing.push_back(r.pos);
  if (cluster_positions(crossing, 3).size() >= 2) return std::nullopt;

  if (count_rulings_longer_than(lines, width, 0.8f, false) < 2) return std::nullopt;

  const std::vector<TextRow> rows = group_items_into_rows(index, lines);
  if (rows.size() < 3 || rows.size() > 30 || rows.size() > 2 * k + 2) return std::nullopt;

  const auto widest = widest_row_column_starts(rows);
  if (!widest) return std::nullopt;
  const std::vector<float>& starts = *widest;
  const std::size_t m = starts.size();
  if (m < 4 || m > 25) return std::nullopt;
  if (starts[m - 1] - starts[0] < 0.6f * width) return std::nullopt;

  if (count_spread_rows(rows, starts, (3 * m + 3) / 4) < 2) return std::nullopt;

  std::vector<float> columns{std::fmin(min_x, starts[0])};
  append_midpoints(columns, starts);
  columns.push_back(std::fmax(max_x, starts[m - 1]));

  CellRows cells(rows.size(), std::vector<std::string>(m));
  std::vector<std::size_t> indices;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const auto& [i, item] : rows[r].items) {
      const std::size_t c = nearest_position_index(item->x, starts).value_or(0);
      std::string& cell = cells[r][c];
      if (!cell.empty()) cell += ' ';
      cell += trimmed_text(*item);
      indices.push_back(i);
    }
  }

  const std::size_t digits = count_digit_cells(cells, 1);
  const std::size_t filled = count_filled_cells_from(cells, 1);
  if (digits < std::min<std::size_t>(m, 3) || 4 * digits < std::max<std::size_t>(filled, 1)) return std::nullopt;

  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return detected_table_new(std::move(columns), row_positions(rows), std::move(cells), std::move(indices));
}

}  // namespace morvath::tables
