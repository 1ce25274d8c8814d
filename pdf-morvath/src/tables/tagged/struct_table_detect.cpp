#include "tables/tagged/struct_table_detect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/numeric.h"
#include "base/text/white_space.h"
#include "tables/shared/key_value_list.h"

namespace morvath::tables {
namespace {

using McidIndex = std::unordered_map<std::int64_t, std::vector<std::size_t>>;

struct CellContent {
  std::string text;
  std::vector<std::size_t> item_indices;
  std::optional<float> min_x;
  std::optional<float> max_y;
};

using ContentRows = std::vector<std::vector<CellContent>>;

bool row_on_page(const structure::StructRow& row, std::uint32_t page) {
  for (const structure::StructCell& cell : row)
    for (const auto& ref : cell.refs)
      if (ref.second == page) return true;
  return false;
}

CellContent cell_content(const structure::StructCell& cell, std::span<const TextItem> items, const McidIndex& index,
                         std::uint32_t page) {
  CellContent out;
  for (const auto& [mcid, ref_page] : cell.refs) {
    if (ref_page != page) continue;
    const auto found = index.find(mcid);
    if (found == index.end()) continue;
    out.item_indices.insert(out.item_indices.end(), found->second.begin(), found->second.end());
  }
  // Top line first, left to right within a baseline.
  std::stable_sort(out.item_indices.begin(), out.item_indices.end(), [&](std::size_t a, std::size_t b) {
    const TextItem& p = items[a];
    const TextItem& q = items[b];
    if (kolvex::TotalLess{}(q.y, p.y)) return true;
    if (kolvex::TotalLess{}(p.y, q.y)) return false;
    return kolvex::TotalLess{}(p.x, q.x);
  });
  for (const std::size_t i : out.item_indices) {
    const TextItem& item = items[i];
    if (!out.text.empty()) out.text += ' ';
    out.text += item.text;
    if (!out.min_x || item.x < *out.min_x) out.min_x = item.x;
    if (!out.max_y || item.y > *out.max_y) out.max_y = item.y;
  }
  return out;
}

float row_position(const std::vector<CellContent>& row) {
  std::optional<float> top;
  for (const CellContent& cell : row)
    if (cell.max_y && (!top || *cell.max_y > *top)) top = cell.max_y;
  return top.value_or(0.0f);
}

void sort_unique(std::vector<std::size_t>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

bool far_from_all(float value, const std::vector<float>& anchors) {
  return std::all_of(anchors.begin(), anchors.end(), [value](float a) { return std::fabs(value - a) > 18.0f; });
}

void add_anchor(float value, std::vector<float>& anchors) {
  if (!far_from_all(value, anchors)) return;
  anchors.push_back(value);
  std::stable_sort(anchors.begin(), anchors.end(), kolvex::TotalLess{});
}

std::vector<float> column_anchors(const ContentRows& rows, const std::vector<float>& columns, std::size_t width) {
  std::size_t fullest = 0;
  std::size_t most = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t filled = static_cast<std::size_t>(
        std::count_if(rows[r].begin(), rows[r].end(), [](const CellContent& c) { return c.min_x.has_value(); }));
    if (filled >= most) {
      most = filled;
      fullest = r;
    }
  }
  std::vector<float> anchors;
  for (const CellContent& cell : rows[fullest])
    if (cell.min_x) anchors.push_back(*cell.min_x);
  if (anchors.size() < width) {
    std::vector<float> all;
    for (const auto& row : rows)
      for (const CellContent& cell : row)
        if (cell.min_x) all.push_back(*cell.min_x);
    std::stable_sort(all.begin(), all.end(), kolvex::TotalLess{});
    for (std::size_t i = 0; i < all.size() && anchors.size() < width; ++i) add_anchor(all[i], anchors);
  }
  for (std::size_t i = 0; i < columns.size() && anchors.size() < width; ++i) add_anchor(columns[i], anchors);
  while (!anchors.empty() && anchors.size() < width) anchors.push_back(anchors.back());
  return anchors;
}

// Untagged column titles just above the table, as one header row.
std::optional<DetectedTable> add_header_row(DetectedTable aligned, std::span<const TextItem> items,
                                            const std::vector<float>& anchors, std::size_t width) {
  const float top = aligned.row_positions.front();
  struct Line {
    float y;
    std::vector<std::size_t> items;
  };
  std::vector<Line> lines;
  const std::vector<std::size_t>& taken = aligned.item_indices;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (!(top < item.y && item.y <= top + 90.0f)) continue;
    if (!(anchors.front() - 25.0f <= item.x && item.x <= anchors.back() + 120.0f)) continue;
    if (kolvex::trim_white_space(item.text).empty()) continue;
    if (std::binary_search(taken.begin(), taken.end(), i)) continue;
    // Lines lie at least 5 apart, so the first within 5 is the only one.
    bool joined = false;
    for (Line& line : lines)
      if (std::fabs(line.y - item.y) < 5.0f) {
        line.items.push_back(i);
        joined = true;
        break;
      }
    if (!joined) lines.push_back({item.y, {i}});
  }
  for (Line& line : lines)
    std::stable_sort(line.items.begin(), line.items.end(),
                     [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(items[a].x, items[b].x); });
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return kolvex::TotalLess{}(a.y, b.y); });
  if (lines.empty() || lines.front().y - top > 35.0f) return std::nullopt;
  std::vector<const Line*> accepted{&lines.front()};
  for (std::size_t l = 1; l < lines.size() && accepted.size() < 3; ++l) {
    if (lines[l].y - accepted.back()->y > 25.0f) break;
    accepted.push_back(&lines[l]);
  }
  std::size_t total = 0;
  std::vector<std::vector<std::string>> line_rows;
  for (const Line* line : accepted) {
    if (line->items.size() > anchors.size()) return std::nullopt;
    std::vector<float> xs;
    for (const std::size_t i : line->items) xs.push_back(items[i].x);
    const std::vector<std::size_t> columns = align_cells_to_columns(xs, anchors);
    std::vector<std::string> row(width);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c] >= width) continue;
      const std::string_view text = kolvex::trim_white_space(items[line->items[c]].text);
      std::string& cell = row[columns[c]];
      if (!cell.empty()) cell += ' ';
      cell += text;
    }
    line_rows.push_back(std::move(row));
    total += line->items.size();
  }
  const std::size_t needed = anchors.size() >= 5 ? anchors.size() - 1 : anchors.size();
  if (accepted.front()->items.size() < 2 || total < needed) return std::nullopt;
  std::vector<std::string> header(width);
  float header_y = accepted.front()->y;
  for (std::size_t l = accepted.size(); l-- > 0;) {
    header_y = std::max(header_y, accepted[l]->y);
    for (std::size_t c = 0; c < width; ++c) {
      if (line_rows[l][c].empty()) continue;
      if (!header[c].empty()) header[c] += ' ';
      header[c] += line_rows[l][c];
    }
    aligned.item_indices.insert(aligned.item_indices.end(), accepted[l]->items.begin(), accepted[l]->items.end());
  }
  aligned.cells.insert(aligned.cells.begin(), std::move(header));
  aligned.row_positions.insert(aligned.row_positions.begin(), header_y);
  sort_unique(aligned.item_indices);
  return aligned;
}

std::optional<DetectedTable> page_table(const structure::StructTable& table, std::span<const TextItem> items,
                                        const McidIndex& index, std::uint32_t page) {
  std::vector<const structure::StructRow*> listed;
  for (const structure::StructRow& row : table.rows)
    if (row_on_page(row, page)) listed.push_back(&row);
  if (listed.size() < 2) return std::nullopt;
  std::size_t width = 0;
  for (const auto* row : listed) width = std::max(width, row->size());
  if (width < 2 || width > max_struct_table_width) return std::nullopt;

  ContentRows rows;
  rows.reserve(listed.size());
  std::size_t all = 0;
  std::size_t filled = 0;
  for (const auto* row : listed) {
    auto& contents = rows.emplace_back();
    contents.reserve(row->size());
    for (const structure::StructCell& cell : *row) {
      contents.push_back(cell_content(cell, items, index, page));
      ++all;
      if (contents.back().min_x) ++filled;
    }
  }
  if (all == 0 || static_cast<float>(filled) / static_cast<float>(all) < 0.3f) return std::nullopt;

  std::vector<float> columns(width, 0.0f);
  std::vector<bool> column_set(width, false);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!column_set[c] && row[c].min_x) {
        columns[c] = *row[c].min_x;
        column_set[c] = true;
      }

  std::vector<float> row_positions;
  row_positions.reserve(rows.size());
  for (const auto& row : rows) row_positions.push_back(row_position(row));

  // The padded table.
  CellRows padded;
  padded.reserve(rows.size());
  std::vector<std::size_t> padded_items;
  bool some_row_short = false;
  for (const auto& row : rows) {
    auto& texts = padded.emplace_back(width);
    std::size_t row_filled = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      texts[c] = row[c].text;
      padded_items.insert(padded_items.end(), row[c].item_indices.begin(), row[c].item_indices.end());
      if (row[c].min_x) ++row_filled;
    }
    if (row_filled < width) some_row_short = true;
  }
  sort_unique(padded_items);

  const std::size_t headers = static_cast<std::size_t>(
      std::count_if(listed.front()->begin(), listed.front()->end(), [](const auto& c) { return c.is_header; }));
  // A table running on from an earlier page has its header repeated there
  // as untagged text: found the same way, it keeps the page to the table.
  const bool continued = listed.front() != &table.rows.front();
  const bool look_for_header = continued || (some_row_short && 2 * headers < listed.front()->size());
  if (look_for_header) {
    const std::vector<float> anchors = column_anchors(rows, columns, width);
    if (anchors.size() >= 3) {
      CellRows aligned_cells;
      aligned_cells.reserve(rows.size());
      std::vector<std::size_t> aligned_items;
      for (const auto& row : rows) {
        auto& texts = aligned_cells.emplace_back(width);
        std::vector<float> xs;
        std::vector<const CellContent*> cells;
        for (const CellContent& cell : row)
          if (cell.min_x) {
            xs.push_back(*cell.min_x);
            cells.push_back(&cell);
          }
        const std::vector<std::size_t> placed = align_cells_to_columns(xs, anchors);
        for (std::size_t k = 0; k < placed.size(); ++k) {
          if (placed[k] < width) texts[placed[k]] = cells[k]->text;
          aligned_items.insert(aligned_items.end(), cells[k]->item_indices.begin(), cells[k]->item_indices.end());
        }
      }
      sort_unique(aligned_items);
      DetectedTable aligned = detected_table_new(anchors, row_positions, std::move(aligned_cells), std::move(aligned_items));
      if (!aligned.row_positions.empty())
        if (auto with_header = add_header_row(std::move(aligned), items, anchors, width)) return with_header;
    }
  }
  return detected_table_new(std::move(columns), std::move(row_positions), std::move(padded), std::move(padded_items));
}

}  // namespace

StructTablePages index_struct_table_pages(std::span<const structure::StructTable> tables) {
  StructTablePages out;
  for (std::size_t t = 0; t < tables.size(); ++t)
    for (const structure::StructRow& row : tables[t].rows)
      for (const structure::StructCell& cell : row)
        for (const auto& ref : cell.refs) {
          std::vector<std::size_t>& list = out[ref.second];
          if (list.empty() || list.back() != t) list.push_back(t);
        }
  return out;
}

std::vector<DetectedTable> detect_struct_tables(std::span<const TextItem> items,
                                                std::span<const structure::StructTable> tables, std::uint32_t page,
                                                const StructTablePages& table_pages) {
  std::vector<DetectedTable> out;
  const auto on_page = table_pages.find(page);
  if (on_page == table_pages.end()) return out;
  McidIndex index;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].page == page && items[i].mcid) index[*items[i].mcid].push_back(i);
  for (const std::size_t t : on_page->second) {
    if (t >= tables.size()) continue;
    if (auto table = page_table(tables[t], items, index, page)) out.push_back(std::move(*table));
  }
  return out;
}

std::vector<DetectedTable> detect_struct_tables(std::span<const TextItem> items,
                                                std::span<const structure::StructTable> tables, std::uint32_t page) {
  return detect_struct_tables(items, tables, page, index_struct_table_pages(tables));
}

std::vector<std::size_t> align_cells_to_columns(std::span<const float> cells, std::span<const float> columns) {
  const std::size_t n = cells.size();
  const std::size_t m = columns.size();
  std::vector<std::size_t> out;
  if (n == 0 || m == 0) return out;
  if (n >= m) {
    for (std::size_t j = 0; j < m; ++j) out.push_back(j);
    return out;
  }
  const std::size_t stride = m + 1;
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<float> cost((n + 1) * stride, inf);
  std::vector<bool> took((n + 1) * stride, false);
  for (std::size_t j = 0; j <= m; ++j) cost[j] = 0.0f;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const float skip = cost[i * stride + j];
      const float take = std::fabs(cells[i - 1] - columns[j]) + cost[(i - 1) * stride + j];
      if (skip >= take) {
        cost[i * stride + j + 1] = take;
        took[i * stride + j + 1] = true;
      } else {
        cost[i * stride + j + 1] = skip;
      }
    }
  out.assign(n, 0);
  std::size_t i = n;
  std::size_t j = m;
  while (i > 0 && j > 0) {
    if (took[i * stride + j]) {
      out[i - 1] = j - 1;
      --i;
    }
    --j;
  }
  return out;
}

}  // namespace morvath::tables
