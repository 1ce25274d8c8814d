#include "tables/boxed/rect_fallback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/boxed/box_items.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"
#include "tables/boxed/text_columns.h"

namespace morvath::tables {
namespace {

constexpr std::array<std::string_view, 51> kProseStopWords = {
    "a",    "an",    "the",  "of",   "to",    "is",      "was",  "are",  "were", "be",   "been",
    "in",   "on",    "at",   "with", "for",   "by",      "as",   "and",  "or",   "but",  "this",
    "that", "these", "those", "from", "into", "has",     "have", "had",  "not",  "don't", "doesn't",
    "it's", "its",   "it",   "i",    "me",    "my",      "we",   "our",  "us",   "you",  "your",
    "they", "them",  "their", "he",  "she",   "his",     "her"};

bool has_prose_stop_word(std::string_view text) {
  std::string word;
  auto check = [&]() {
    const bool hit = !word.empty() && std::find(kProseStopWords.begin(), kProseStopWords.end(), word) != kProseStopWords.end();
    word.clear();
    return hit;
  };
  for (const char raw : text) {
    const char ch = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    if ((ch >= 'a' && ch <= 'z') || ch == '\'') {
      word.push_back(ch);
    } else if (check()) {
      return true;
    }
  }
  return check();
}

bool passes_prose_test(const CellRows& grid, std::size_t continuations, bool text_columns, std::size_t ncols) {
  std::size_t cells = 0, chars = 0, stop_cells = 0;
  for (const auto& row : grid)
    for (const std::string& c : row) {
      const std::string_view t = kolvex::trim_white_space(c);
      if (t.empty()) continue;
      ++cells;
      chars += kolvex::count_code_points(t);
      if (has_prose_stop_word(t)) ++stop_cells;
    }
  if (cells == 0 || 5 * stop_cells <= cells - 1) return true;
  const std::size_t average = chars / cells;
  if (continuations == 0 && average >= 66) return false;
  if (text_columns && ncols == 2) return false;
  return 4 * count_well_filled_columns(grid, 0, ncols) >= 3 * ncols;
}

// Row bounds from the text lines on the boxes, descending; none with too
// few lines.
std::optional<std::vector<float>> text_line_bounds(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                   std::span<const float> box_lines, std::uint32_t page) {
  const BoxBounds b = box_bounds(boxes);
  const float lo = box_lines.front() - 5, hi = box_lines.back() + 5;
  std::vector<float> baselines, heights;
  for (const TextItem& it : items)
    if (it.page == page && it.y >= lo && it.y <= hi && it.x >= b.left - 5 && it.x <= b.right + 5) {
      baselines.push_back(it.y);
      heights.push_back(it.height);
    }
  if (baselines.size() < 4) return std::nullopt;
  const float h = median_value(heights);
  std::stable_sort(baselines.begin(), baselines.end(), [](float a, float c) { return kolvex::TotalLess{}(c, a); });
  std::vector<float> bounds;
  float sum = 0;
  std::size_t count = 0;
  auto close = [&]() {
    const float mean = sum / static_cast<float>(count);
    bounds.push_back(mean + 0.5f * h);
    bounds.push_back(mean - 0.5f * h);
  };
  for (const float y : baselines) {
    if (count > 0 && !(std::fabs(y - sum / static_cast<float>(count)) <= 0.8f * h)) {
      close();
      count = 0;
      sum = 0;
    }
    sum += y;
    ++count;
  }
  close();
  std::vector<float> edges = cluster_positions(bounds, 3.0f);
  if (edges.size() < 4) return std::nullopt;
  std::reverse(edges.begin(), edges.end());
  return edges;
}

}  // namespace

std::size_t count_well_filled_columns(const CellRows& grid, std::size_t first, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t c = first; c < end; ++c) {
    std::size_t filled = 0;
    for (const auto& row : grid)
      if (c < row.size() && !kolvex::is_blank(row[c])) ++filled;
    if (filled >= 2) ++n;
  }
  return n;
}

MergedRows merge_continuation_rows(CellRows grid, std::vector<float> row_edges, std::span<const float> column_edges) {
  MergedRows unchanged{std::move(grid), std::move(row_edges), 0};
  const CellRows& g = unchanged.grid;
  const std::size_t nrows = g.size();
  const std::size_t ncols = column_edges.size() >= 1 ? column_edges.size() - 1 : 0;
  if (nrows < 3 || ncols < 3 || unchanged.row_edges.size() != nrows + 1) return unchanged;
  const float total = column_edges.back() - column_edges.front();
  if (!(total > 0)) return unchanged;
  std::size_t wide = 0;
  float widest = column_edges[1] - column_edges[0];
  for (std::size_t k = 1; k < ncols; ++k) {
    const float w = column_edges[k + 1] - column_edges[k];
    if (w >= widest) widest = w, wide = k;
  }
  if (wide == 0 || widest < 0.35f * total) return unchanged;
  std::size_t left_rows = 0;
  for (const auto& row : g)
    for (std::size_t c = 0; c < wide && c < row.size(); ++c)
      if (!kolvex::is_blank(row[c])) {
        ++left_rows;
        break;
      }
  if (left_rows < 2) return unchanged;

  auto nonblank = [](const std::vector<std::string>& row) {
    return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](const std::string& c) { return !kolvex::is_blank(c); }));
  };
  MergedRows out;
  out.row_edges.push_back(unchanged.row_edges.front());
  out.grid.push_back(g.front());
  bool merged = false;
  for (std::size_t r = 1; r < nrows; ++r) {
    const auto& row = g[r];
    const std::size_t filled = nonblank(row);
    const bool continuation = row.size() > wide && !kolvex::is_blank(row[wide]) && filled == 1;
    const bool label = !row.empty() && !kolvex::is_blank(row[0]) && filled == 1 &&
                       kolvex::count_code_points(row[0]) <= 24;
    if (continuation || (label && nonblank(out.grid.back()) >= 2)) {
      auto& target = out.grid.back();
      for (std::size_t c = 0; c < row.size() && c < target.size(); ++c) {
        const std::string_view t = kolvex::trim_white_space(row[c]);
        if (t.empty()) continue;
        if (!target[c].empty()) target[c].push_back(' ');
        target[c].append(t);
      }
      merged = true;
      if (continuation) ++out.continuations;
      continue;
    }
    out.grid.push_back(row);
    out.row_edges.push_back(unchanged.row_edges[r]);
  }
  out.row_edges.push_back(unchanged.row_edges.back());
  if (!merged) return unchanged;
  if (out.grid.size() == 1) out.continuations = 0;
  return out;
}

std::optional<DetectedTable> table_from_rect_fallback(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                      std::uint32_t page) {
  if (boxes.size() < 6) return std::nullopt;
  const std::vector<float> box_lines = cluster_positions(horizontal_lines(boxes), 6.0f);
  std::vector<float> rows;
  if (box_lines.size() >= 4) {
    rows.assign(box_lines.rbegin(), box_lines.rend());
  } else {
    auto from_text = text_line_bounds(items, boxes, box_lines, page);
    if (!from_text) return std::nullopt;
    rows = std::move(*from_text);
  }
  std::vector<float> heights;
  for (const NormRect& b : boxes) heights.push_back(b.height);
  const float median = median_value(heights);
  std::vector<NormRect> kept;
  for (const NormRect& b : boxes)
    if (b.height < 10 * median) kept.push_back(b);
  if (kept.empty()) return std::nullopt;
  const BoxBounds ext = box_bounds(kept);

  const std::vector<ItemRef> selected = items_within_boxes(items, rows, ext, page);
  if (selected.empty()) return std::nullopt;
  const std::optional<std::vector<float>> text_cols = text_column_edges(selected);
  std::vector<float> xs;
  for (const NormRect& b : kept) {
    xs.push_back(b.x);
    xs.push_back(box_right(b));
  }
  const std::vector<float> box_cols = cluster_positions(xs, 6.0f);
  const bool box_usable = box_cols.size() >= 3 && box_cols.size() <= 26;

  const std::vector<float>* cols = nullptr;
  if (!box_usable) {
    if (!text_cols) return std::nullopt;
    cols = &*text_cols;
  } else {
    bool every_column_filled = false;
    if (box_cols.size() >= 4) {
      std::vector<std::size_t> counts(box_cols.size() - 1, 0);
      for (const ItemRef& ref : selected) {
        const float centre = ref.second->x + ref.second->width / 2;
        if (const auto c = first_band_containing(box_cols, centre, 2.0f)) ++counts[*c];
      }
      every_column_filled = std::all_of(counts.begin(), counts.end(), [](std::size_t n) { return n >= 2; });
    }
    if (every_column_filled) cols = &box_cols;
    else if (text_cols && text_cols->size() < box_cols.size()) cols = &*text_cols;
    else cols = &box_cols;
  }
  const bool text_chosen = cols != &box_cols;

  FilledCells filled = fill_table_cells(items, *cols, rows, page);
  if (filled.item_indices.empty()) return std::nullopt;
  MergedRows merged = merge_continuation_rows(std::move(filled.cells), rows, *cols);
  const std::size_t ncols = cols->size() - 1;
  const std::size_t nrows = merged.grid.size();
  if (count_content_rows(merged.grid) < 2) return std::nullopt;
  if (ncols * nrows == 0 ||
      static_cast<float>(count_nonempty_cells(merged.grid)) / static_cast<float>(ncols * nrows) < 0.25f)
    return std::nullopt;
  if (longest_cell_len(merged.grid).value_or(0) > 500 && count_content_rows(merged.grid) < 4) return std::nullopt;
  if (nrows > 20 && cols->size() < 5) return std::nullopt;
  if (!passes_prose_test(merged.grid, merged.continuations, text_chosen, ncols)) return std::nullopt;
  std::vector<float> col_pos = band_midpoints(*cols, 0, ncols);
  std::vector<float> row_pos = band_midpoints(merged.row_edges, 0, merged.row_edges.size() - 1);
  return detected_table_new(std::move(col_pos), std::move(row_pos), std::move(merged.grid),
                            std::move(filled.item_indices));
}

}  // namespace morvath::tables
