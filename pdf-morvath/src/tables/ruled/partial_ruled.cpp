#include "tables/ruled/partial_ruled.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_cells.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {

std::optional<DetectedTable> detect_partial_ruled_tables(std::span<const RulingLine> region, const PageTextIndex& index,
                                                         std::span<const RulingLine> merged,
                                                         std::span<const RulingLine> v) {
  if (region.size() < 3) return std::nullopt;
  float bottom = region.front().pos, top = bottom, left = region.front().start, right = region.front().end;
  for (const RulingLine& r : region) {
    bottom = std::fmin(bottom, r.pos);
    top = std::fmax(top, r.pos);
    left = std::fmin(left, r.start);
    right = std::fmax(right, r.end);
  }
  if (!(right - left >= 100) || !(top - bottom >= 20)) return std::nullopt;

  std::vector<float> interior;
  for (const RulingLine& r : v)
    if (left + 6 < r.pos && r.pos < right - 6 && r.start <= bottom + 2 && r.end >= top - 2 &&
        r.end - r.start >= 0.8f * (top - bottom))
      interior.push_back(r.pos);
  const std::vector<float> xs = cluster_positions(interior, 3);
  if (xs.empty() || xs.size() > 24) return std::nullopt;
  std::vector<float> columns{left};
  columns.insert(columns.end(), xs.begin(), xs.end());
  columns.push_back(right);

  std::vector<float> pos;
  for (const RulingLine& r : region) pos.push_back(r.pos);
  std::vector<float> row_edges = cluster_positions(pos, 3);
  std::stable_sort(row_edges.begin(), row_edges.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  if (row_edges.size() < 3) return std::nullopt;

  // The body takes the text below the top rule only: a line standing on
  // the top rule is the header's, and written once. Only the band's text
  // is handed to the cell filler.
  std::vector<TextItem> body_items;
  std::vector<std::size_t> body_positions;
  for (const ItemRef& e : index.band(bottom - 2, top)) {
    if (!(e.second->y < top)) continue;
    body_items.push_back(*e.second);
    body_positions.push_back(e.first);
  }
  FilledCells body = fill_table_cells(body_items, columns, row_edges, index.page());
  for (std::size_t& i : body.item_indices) i = body_positions[i];

  const std::size_t ncols = columns.size() - 1;
  if (count_filled_rows(body.cells) < 2 || count_filled_columns(body.cells, 0, ncols) < ncols) return std::nullopt;

  const RulingLine band[2] = {{top + 30, left, right}, {top + 2, left, right}};
  const std::vector<TextRow> header_rows = group_items_into_rows(index, band);
  if (header_rows.empty()) return std::nullopt;
  std::vector<std::string> header(ncols);
  std::vector<std::size_t> indices = std::move(body.item_indices);
  for (const TextRow& row : header_rows) {
    for (const auto& [i, item] : row.items) {
      const float centre = item->x + item->width * 0.5f;
      std::optional<std::size_t> column;
      for (std::size_t j = 0; j < ncols; ++j)
        if (columns[j] <= centre && centre <= columns[j + 1]) {
          column = j;
          break;
        }
      if (!column) return std::nullopt;
      std::string& cell = header[*column];
      if (!cell.empty()) cell += ' ';
      cell += trimmed_text(*item);
      indices.push_back(i);
    }
  }
  for (std::size_t j = 1; j < ncols; ++j)
    if (header[j].empty()) return std::nullopt;

  if (!header.front().empty()) {
    // Both lists run pos descending: the band is found by bisection and the
    // region's own rules by a search among those of equal pos.
    const auto first = std::partition_point(merged.begin(), merged.end(), [&](const RulingLine& m) {
      return kolvex::TotalLess{}(top + 2, m.pos);
    });
    for (auto it = first; it != merged.end() && !(it->pos < bottom - 2); ++it) {
      const RulingLine& m = *it;
      if (!(bottom - 2 <= m.pos && m.pos <= top + 2 && m.end >= left - 6 && m.start <= right + 6)) continue;
      const auto same = std::partition_point(region.begin(), region.end(), [&](const RulingLine& r) {
        return kolvex::TotalLess{}(m.pos, r.pos);
      });
      bool own = false;
      for (auto r = same; r != region.end() && r->pos == m.pos && !own; ++r) own = *r == m;
      if (!own) return std::nullopt;
    }
  }

  std::vector<float> rows{header_rows.front().y};
  rows.insert(rows.end(), row_edges.begin(), row_edges.end() - 1);
  CellRows cells;
  cells.push_back(std::move(header));
  for (auto& r : body.cells) cells.push_back(std::move(r));
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return detected_table_new(std::move(columns), std::move(rows), std::move(cells), std::move(indices));
}

}  // namespace morvath::tables
