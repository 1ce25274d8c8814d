#include "markdown/region_grid_table.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/numeric.h"
#include "base/text/white_space.h"
#include "tables/shared/cell_text.h"
#include "tables/shared/key_value_list.h"

namespace morvath::markdown {
namespace {

using kolvex::TotalLess;

// Index of the last position <= x, or none.
std::optional<std::size_t> last_at_or_below(const std::vector<float>& sorted, float x) {
  const auto it = std::upper_bound(sorted.begin(), sorted.end(), x, TotalLess{});
  if (it == sorted.begin()) return std::nullopt;
  return static_cast<std::size_t>(it - sorted.begin()) - 1;
}

std::vector<float> grid_columns_of(const tables::RectRegion& region) {
  std::vector<float> xs;
  xs.reserve(region.rects.size());
  for (const NormRect& r : region.rects) xs.push_back(r.x);
  std::stable_sort(xs.begin(), xs.end(), TotalLess{});
  std::vector<float> edges;
  for (const float x : xs)
    if (edges.empty() || std::fabs(x - edges.back()) > 2.0f) edges.push_back(x);
  if (edges.size() < 5) return {};
  std::vector<float> gaps;
  for (std::size_t i = 1; i < edges.size(); ++i) gaps.push_back(edges[i] - edges[i - 1]);
  std::vector<float> sorted_gaps = gaps;
  std::stable_sort(sorted_gaps.begin(), sorted_gaps.end(), TotalLess{});
  const float median = sorted_gaps[(edges.size() - 1) / 2];
  std::vector<float> columns{edges.front()};
  std::size_t filled = 0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    const float gap = gaps[i - 1];
    if (gap > 1.5f * median) {
      const float k = std::round(gap / median);
      // Filled columns are bounded: a real region is a few hundred wide.
      if (k >= 2.0f && k <= max_filled_gap_columns &&
          filled + kolvex::saturating_cast<std::size_t>(k) <= max_filled_columns) {
        const auto steps = kolvex::saturating_cast<std::size_t>(k);
        filled += steps;
        for (std::size_t j = 1; j < steps; ++j)
          columns.push_back(edges[i - 1] + static_cast<float>(j) * (gap / k));
      }
    }
    columns.push_back(edges[i]);
  }
  return columns;
}

// Only what the grid placement reads: a piece of a split item owns just its
// word, never a copy of the whole item's text.
struct Derived {
  std::string text;
  float x;
  float y;
  std::size_t position;
};

void split_numbers(const TextItem& item, std::size_t position, const std::vector<float>& columns,
                   std::vector<Derived>& out) {
  const std::vector<std::string_view> words = tables::split_words(item.text);
  if (words.size() < 2 || !tables::all_digits(words.front())) {
    out.push_back({item.text, item.x, item.y, position});
    return;
  }
  std::size_t d = 0;
  while (d < words.size() && tables::all_digits(words[d])) ++d;
  const float w = item.width / static_cast<float>(words.size());
  const std::size_t start = last_at_or_below(columns, item.x + 2.0f).value_or(0);
  float last_x = item.x;
  for (std::size_t j = 0; j < d; ++j) {
    float x = 0;
    if (start + j < columns.size()) {
      x = columns[start + j];
    } else {
      const float e = static_cast<float>(j) * w + item.x + 0.5f * w;
      const auto at = last_at_or_below(columns, e + 2.0f);
      x = at ? columns[*at] : e;
    }
    last_x = x;
    out.push_back({std::string(words[j]), x, item.y, position});
  }
  if (d < words.size()) {
    std::string rest;
    for (std::size_t j = d; j < words.size(); ++j) {
      if (!rest.empty()) rest += ' ';
      rest += words[j];
    }
    out.push_back({std::move(rest), last_x, item.y, position});
  }
}

}  // namespace

std::optional<RegionGridTable> region_grid_table(const tables::RectRegion& region, std::span<const TextItem> items) {
  if (region.rects.empty()) return std::nullopt;
  RegionGridTable result;
  for (std::size_t g = 0; g < items.size(); ++g) {
    const TextItem& item = items[g];
    if (region.bottom - 15.0f <= item.y && item.y <= region.top + 15.0f && region.left - 15.0f <= item.x &&
        item.x <= region.right + 15.0f)
      result.region_items.push_back(g);
  }
  if (result.region_items.empty()) return std::nullopt;
  const std::vector<float> columns = grid_columns_of(region);
  if (columns.empty()) return std::nullopt;

  std::vector<Derived> derived;
  for (std::size_t s = 0; s < result.region_items.size(); ++s)
    split_numbers(items[result.region_items[s]], s, columns, derived);

  std::vector<float> ys;
  ys.reserve(derived.size());
  for (const Derived& d : derived) ys.push_back(d.y);
  std::stable_sort(ys.begin(), ys.end(), [](float a, float b) { return TotalLess{}(b, a); });
  std::vector<float> rows;
  for (const float y : ys)
    if (rows.empty() || std::fabs(y - rows.back()) > 5.0f) rows.push_back(y);

  tables::CellRows cells(rows.size(), std::vector<std::string>(columns.size()));
  const float right_limit =
      columns.back() + 1.5f * (columns.back() - columns.front()) / static_cast<float>(columns.size() - 1);
  // Rows descend and lie more than 5 apart: the first within 5 from the top
  // is the nearest row at or above y - 5.
  std::vector<float> ascending(rows.rbegin(), rows.rend());
  std::vector<std::size_t> used;
  for (const Derived& d : derived) {
    const float x = d.x;
    const float y = d.y;
    if (x > right_limit) continue;
    // First row from the top with |row - y| <= 5: the highest such row.
    const auto hi = std::upper_bound(ascending.begin(), ascending.end(), y + 5.0f, TotalLess{});
    if (hi == ascending.begin()) continue;
    const float row_y = *(hi - 1);
    if (!(std::fabs(row_y - y) <= 5.0f)) continue;
    const std::size_t row = rows.size() - 1 - static_cast<std::size_t>(hi - 1 - ascending.begin());
    const auto column = last_at_or_below(columns, x + 4.0f);
    if (!column) continue;
    std::string& cell = cells[row][*column];
    if (!cell.empty()) cell += ' ';
    cell += kolvex::trim_white_space(d.text);
    used.push_back(d.position);
  }
  std::size_t fullest = 0;
  for (auto& row : cells) {
    std::size_t filled = 0;
    for (std::string& cell : row) {
      if (const std::size_t cut = cell.find("~~~"); cut != std::string::npos) cell.resize(cut);
      cell = std::string(kolvex::trim_white_space_end(cell));
      if (!cell.empty()) ++filled;
    }
    fullest = std::max(fullest, filled);
  }
  if (fullest < 5) return std::nullopt;
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  result.table = tables::detected_table_new(columns, std::move(rows), std::move(cells), std::move(used));
  return result;
}

}  // namespace morvath::markdown
