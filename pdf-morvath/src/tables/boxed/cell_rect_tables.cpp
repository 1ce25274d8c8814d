#include "tables/boxed/cell_rect_tables.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

constexpr float kSlack = 6.0f;

// [first, end) of the entries that are not NaN; sorted lists keep NaN at
// the ends.
std::pair<std::size_t, std::size_t> finite_range(std::span<const float> edges) {
  std::size_t lo = 0, hi = edges.size();
  while (lo < hi && std::isnan(edges[lo])) ++lo;
  while (hi > lo && std::isnan(edges[hi - 1])) --hi;
  return {lo, hi};
}

// Columns c whose band the box spans: x <= edge c + 6 and right >=
// edge c+1 - 6. Ascending edges make both tests monotone.
std::pair<std::size_t, std::size_t> spanned_columns(std::span<const float> cols, const NormRect& b) {
  const auto [lo, hi] = finite_range(cols);
  if (hi - lo < 2) return {0, 0};
  std::size_t first = lo, last = hi - 1;  // bands lo .. hi-2
  const float right = box_right(b);
  std::size_t a = first, z = last;
  // First band with x <= left edge + 6.
  while (a < z) {
    const std::size_t m = a + (z - a) / 2;
    if (b.x <= cols[m] + kSlack) z = m; else a = m + 1;
  }
  const std::size_t c0 = a;
  a = c0;
  z = last;
  // First band (from c0) whose right edge is beyond reach.
  while (a < z) {
    const std::size_t m = a + (z - a) / 2;
    if (right >= cols[m + 1] - kSlack) a = m + 1; else z = m;
  }
  return {c0, a};
}

// Rows r (descending edges) the box reaches into: y <= edge r + 6 and
// top >= edge r+1 - 6.
std::pair<std::size_t, std::size_t> reached_rows(std::span<const float> rows, float y, float top, float slack) {
  const auto [lo, hi] = finite_range(rows);
  if (hi - lo < 2) return {0, 0};
  const std::size_t last = hi - 1;
  std::size_t a = lo, z = last;
  // First row whose bottom edge lies within reach of the box top.
  while (a < z) {
    const std::size_t m = a + (z - a) / 2;
    if (top >= rows[m + 1] - slack) z = m; else a = m + 1;
  }
  const std::size_t r0 = a;
  z = last;
  // First row (from r0) whose top edge lies above the box bottom's reach.
  while (a < z) {
    const std::size_t m = a + (z - a) / 2;
    if (y <= rows[m] + slack) a = m + 1; else z = m;
  }
  return {r0, a};
}

float row_overlap(const NormRect& b, float top_edge, float bottom_edge) {
  const float o = std::min(box_top(b), top_edge) - std::max(b.y, bottom_edge);
  return o > 0 ? o : 0;
}

}  // namespace

CellGridOutcome table_from_cell_rects_excluding(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                std::uint32_t page, const std::vector<bool>& excluded, bool retry) {
  CellGridOutcome out;
  std::vector<float> xs;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!excluded[i]) {
      xs.push_back(boxes[i].x);
      xs.push_back(box_right(boxes[i]));
    }
  const std::vector<float> cols = cluster_positions(xs, kSlack);
  std::vector<float> rows = cluster_positions(horizontal_lines(boxes), kSlack);
  if (cols.size() < 3 || rows.size() < 4) return out;
  std::reverse(rows.begin(), rows.end());
  if (cols.size() > 26) return out;
  const std::size_t ncols = cols.size() - 1;
  const std::size_t nrows = rows.size() - 1;

  // Coverage: each box marks the block of cells it spans and reaches.
  std::vector<int> diff((ncols + 1) * (nrows + 1), 0);
  for (const NormRect& b : boxes) {
    const auto [c0, c1] = spanned_columns(cols, b);
    const auto [r0, r1] = reached_rows(rows, b.y, box_top(b), kSlack);
    if (c0 >= c1 || r0 >= r1) continue;
    diff[r0 * (ncols + 1) + c0] += 1;
    diff[r0 * (ncols + 1) + c1] -= 1;
    diff[r1 * (ncols + 1) + c0] -= 1;
    diff[r1 * (ncols + 1) + c1] += 1;
  }
  std::size_t covered = 0;
  std::vector<int> acc(ncols + 1, 0);
  for (std::size_t r = 0; r < nrows; ++r) {
    for (std::size_t c = 0; c < ncols; ++c) acc[c] += diff[r * (ncols + 1) + c];
    int along = 0;
    for (std::size_t c = 0; c < ncols; ++c) {
      along += acc[c];
      if (along > 0) ++covered;
    }
  }
  if (static_cast<float>(covered) / static_cast<float>(ncols * nrows) < 0.3f) return out;

  FilledCells filled = fill_table_cells(items, cols, rows, page);
  CellRows& grid = filled.cells;
  const std::size_t nonempty_before = count_nonempty_cells(grid);

  if (cols.size() <= 11) {
    // Non-blank rows per column, so joining a long span skips empty cells.
    std::vector<std::set<std::size_t>> filled_rows(ncols);
    for (std::size_t r = 0; r < nrows; ++r)
      for (std::size_t c = 0; c < ncols; ++c)
        if (!grid[r][c].empty()) filled_rows[c].insert(r);
    for (std::size_t c = 0; c < ncols; ++c)
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (excluded[i]) continue;
        const NormRect& b = boxes[i];
        if (!(b.x <= cols[c] + kSlack && box_right(b) >= cols[c + 1] - kSlack)) continue;
        const auto [a, z] = reached_rows(rows, b.y, box_top(b), 0.0f);
        std::size_t r1 = a;
        while (r1 < z && !(row_overlap(b, rows[r1], rows[r1 + 1]) > kSlack)) ++r1;
        if (r1 >= z) continue;
        std::size_t r2 = z - 1;
        while (r2 > r1 && !(row_overlap(b, rows[r2], rows[r2 + 1]) > kSlack)) --r2;
        if (r2 <= r1) continue;
        std::string joined;
        std::set<std::size_t>& present = filled_rows[c];
        for (auto it = present.lower_bound(r1); it != present.end() && *it <= r2;) {
          const std::string_view t = kolvex::trim_white_space(grid[*it][c]);
          if (!t.empty()) {
            if (!joined.empty()) joined.push_back(' ');
            joined.append(t);
          }
          if (*it != r1) {
            grid[*it][c].clear();
            it = present.erase(it);
          } else {
            ++it;
          }
        }
        grid[r1][c] = joined;
        if (joined.empty()) present.erase(r1); else present.insert(r1);
      }
  }

  std::vector<float> col_pos = band_midpoints(cols, 0, ncols);
  std::vector<float> row_pos = band_midpoints(rows, 0, nrows);
  if (filled.item_indices.empty()) return out;
  const std::size_t content = count_content_rows(grid);
  if (retry ? content < nrows / 2 : content < 2) {
    out.verdict = CellGridVerdict::TooFewContentRows;
    return out;
  }
  const float ratio = static_cast<float>(nonempty_before) / static_cast<float>(ncols * nrows);
  if (ratio < (retry ? 0.4f : 0.25f)) return out;
  if (retry && longest_cell_len(grid).value_or(0) > 200) return out;
  const auto first = first_nonempty_column(grid, 0, ncols);
  const auto last = last_nonempty_column(grid, 0, ncols);
  if (!first || !last || *last <= *first) return out;
  for (std::size_t c = *first; c <= *last; ++c)
    if (!column_has_content(grid, c)) return out;
  if (*first > 0 || *last < ncols - 1) {
    col_pos = std::vector<float>(col_pos.begin() + static_cast<std::ptrdiff_t>(*first),
                                 col_pos.begin() + static_cast<std::ptrdiff_t>(*last) + 1);
    grid = select_columns(grid, *first, *last);
  }
  out.verdict = CellGridVerdict::Table;
  out.table = detected_table_new(std::move(col_pos), std::move(row_pos), std::move(grid),
                                 std::move(filled.item_indices));
  return out;
}

std::optional<DetectedTable> table_from_cell_rects(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                   std::uint32_t page) {
  CellGridOutcome first = table_from_cell_rects_excluding(items, boxes, page, std::vector<bool>(boxes.size()), false);
  if (first.verdict == CellGridVerdict::Table) return std::move(first.table);
  if (first.verdict == CellGridVerdict::Rejected) return std::nullopt;
  const BoxBounds g = box_bounds(boxes);
  std::vector<bool> background(boxes.size());
  bool any = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const NormRect& b = boxes[i];
    background[i] = b.x < 5 && b.y < 5 && b.width >= 0.95f * (g.right - g.left) && b.height >= 0.9f * (g.top - g.bottom);
    any = any || background[i];
  }
  if (!any || cluster_positions(horizontal_lines(boxes), kSlack).size() < 12) return std::nullopt;
  CellGridOutcome again = table_from_cell_rects_excluding(items, boxes, page, background, true);
  if (again.verdict == CellGridVerdict::Table) return std::move(again.table);
  return std::nullopt;
}

}  // namespace morvath::tables
