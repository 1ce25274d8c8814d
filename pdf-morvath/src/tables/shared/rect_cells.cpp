#include "tables/shared/rect_cells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::tables {
namespace {

bool sorted_ascending(std::span<const float> edges) {
  for (std::size_t i = 1; i < edges.size(); ++i)
    if (kolvex::total_order_key(edges[i]) < kolvex::total_order_key(edges[i - 1])) return false;
  return true;
}

std::optional<std::size_t> first_band_linear(std::span<const float> edges, float v, float slack) {
  for (std::size_t c = 0; c + 1 < edges.size(); ++c)
    if (v >= edges[c] - slack && v <= edges[c + 1] + slack) return c;
  return std::nullopt;
}

// Drops a space after an opening bracket or before a closing one.
std::string tighten_brackets(const std::string& joined) {
  std::string out;
  out.reserve(joined.size());
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char ch = joined[i];
    if (ch == ' ') {
      const bool after_open = !out.empty() && (out.back() == '(' || out.back() == '[' || out.back() == '{');
      const bool before_close =
          i + 1 < joined.size() && (joined[i + 1] == ')' || joined[i + 1] == ']' || joined[i + 1] == '}');
      if (after_open || before_close) continue;
    }
    out.push_back(ch);
  }
  return out;
}

}  // namespace

std::optional<std::size_t> first_band_containing(std::span<const float> edges, float v, float slack) {
  if (edges.size() < 2 || std::isnan(v)) return std::nullopt;
  if (!sorted_ascending(edges)) return first_band_linear(edges, v, slack);
  // In total order NaN sits at the ends; a band touching one takes nothing.
  std::size_t lo = 0;
  std::size_t hi = edges.size();
  while (lo < hi && std::isnan(edges[lo])) ++lo;
  while (hi > lo && std::isnan(edges[hi - 1])) --hi;
  if (hi - lo < 2) return std::nullopt;
  const std::span<const float> mid = edges.subspan(lo, hi - lo);
  // First c with v <= edge c+1 + slack; earlier bands end before v.
  const auto it = std::partition_point(mid.begin() + 1, mid.end(), [&](float e) { return !(v <= e + slack); });
  if (it == mid.end()) return std::nullopt;
  const std::size_t c = static_cast<std::size_t>(it - mid.begin()) - 1;
  if (!(v >= mid[c] - slack)) return std::nullopt;
  return lo + c;
}

FilledCells fill_table_cells(std::span<const TextItem> items, std::span<const float> column_edges,
                             std::span<const float> row_edges, std::uint32_t page) {
  FilledCells out;
  if (column_edges.size() < 2 || row_edges.size() < 2) {
    const std::size_t ncols = column_edges.size() > 0 ? column_edges.size() - 1 : 0;
    const std::size_t nrows = row_edges.size() > 0 ? row_edges.size() - 1 : 0;
    out.cells.assign(nrows, std::vector<std::string>(ncols));
    return out;
  }
  const std::size_t ncols = column_edges.size() - 1;
  const std::size_t nrows = row_edges.size() - 1;
  // Rows by the same search on negated edges: -y against ascending -edges.
  std::vector<float> negated(row_edges.begin(), row_edges.end());
  for (float& e : negated) e = -e;

  std::vector<std::vector<std::size_t>> members(ncols * nrows);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& it = items[i];
    if (it.page != page) continue;
    const auto c = first_band_containing(column_edges, it.x + it.width * 0.5f, 2.0f);
    if (!c) continue;
    const auto r = first_band_containing(negated, -it.y, 2.0f);
    if (!r) continue;
    members[*r * ncols + *c].push_back(i);
    out.item_indices.push_back(i);
  }

  out.cells.assign(nrows, std::vector<std::string>(ncols));
  for (std::size_t r = 0; r < nrows; ++r)
    for (std::size_t c = 0; c < ncols; ++c) {
      std::vector<std::size_t>& cell = members[r * ncols + c];
      if (cell.empty()) continue;
      std::stable_sort(cell.begin(), cell.end(), [&](std::size_t a, std::size_t b) {
        const auto ya = kolvex::total_order_key(items[a].y), yb = kolvex::total_order_key(items[b].y);
        if (ya != yb) return ya > yb;
        return kolvex::total_order_key(items[a].x) < kolvex::total_order_key(items[b].x);
      });
      std::string joined;
      for (const std::size_t i : cell) {
        const std::string_view t = kolvex::trim_white_space(items[i].text);
        if (t.empty()) continue;
        if (!joined.empty()) joined.push_back(' ');
        joined.append(t);
      }
      out.cells[r][c] = tighten_brackets(joined);
    }
  return out;
}

std::size_t count_content_rows(const CellRows& grid) {
  return static_cast<std::size_t>(std::count_if(grid.begin(), grid.end(), [](const std::vector<std::string>& row) {
    return std::any_of(row.begin(), row.end(), [](const std::string& c) { return !kolvex::is_blank(c); });
  }));
}

std::size_t count_nonempty_cells(const CellRows& grid) {
  std::size_t n = 0;
  for (const auto& row : grid)
    for (const std::string& c : row) n += kolvex::is_blank(c) ? 0 : 1;
  return n;
}

bool column_has_content(const CellRows& grid, std::size_t column) {
  return std::any_of(grid.begin(), grid.end(), [&](const std::vector<std::string>& row) {
    return column < row.size() && !kolvex::is_blank(row[column]);
  });
}

std::optional<std::size_t> first_nonempty_column(const CellRows& grid, std::size_t first, std::size_t end) {
  for (std::size_t c = first; c < end; ++c)
    if (column_has_content(grid, c)) return c;
  return std::nullopt;
}

std::optional<std::size_t> last_nonempty_column(const CellRows& grid, std::size_t first, std::size_t end) {
  for (std::size_t c = end; c > first; --c)
    if (column_has_content(grid, c - 1)) return c - 1;
  return std::nullopt;
}

std::optional<std::size_t> longest_cell_len(const CellRows& grid) {
  std::optional<std::size_t> longest;
  for (const auto& row : grid)
    for (const std::string& c : row) longest = std::max(longest.value_or(0), c.size());
  return longest;
}

CellRows select_columns(const CellRows& grid, std::size_t first, std::size_t last) {
  CellRows out;
  out.reserve(grid.size());
  for (const auto& row : grid) {
    std::vector<std::string> kept;
    for (std::size_t c = first; c <= last && c < row.size(); ++c) kept.push_back(row[c]);
    out.push_back(std::move(kept));
  }
  return out;
}

}  // namespace morvath::tables
