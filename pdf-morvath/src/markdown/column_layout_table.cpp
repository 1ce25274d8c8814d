#include "markdown/column_layout_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/column_bounds.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "extract/layout/two_columns.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/table_markdown.h"

namespace morvath::markdown {
namespace {

constexpr std::size_t max_group_rects = 5;
constexpr std::size_t max_group_segments = 3;
constexpr std::size_t min_ranges = 4;
constexpr float refine_row_reach = 3.0f;
constexpr std::size_t refine_tries = 5;
constexpr float row_reach = 5.0f;
constexpr std::size_t max_rows = 40;
constexpr float fold_reach = 10.0f;

// The document index of a group position; none when a bound fails.
std::optional<std::size_t> document_index(const HeuristicPassContext& context, std::size_t position) {
  if (position >= context.group_page_indices.size()) return std::nullopt;
  const std::size_t entry = context.group_page_indices[position];
  if (entry >= context.page_items.size()) return std::nullopt;
  return context.page_items[entry];
}

bool group_untouched(const HeuristicPassContext& context, std::size_t item_count) {
  for (std::size_t p = 0; p < item_count; ++p)
    if (const auto doc = document_index(context, p); doc && context.consumed_items->contains(*doc)) return false;
  return true;
}

float overlap(const TextItem& item, const std::pair<float, float>& range) {
  return std::fmax(0.0f, std::fmin(item.x + item.width, range.second) - std::fmax(item.x, range.first));
}

struct Placement {
  std::size_t overlapping = 0;
  std::size_t best = 0;
};

// How many ranges the item overlaps, and the one it overlaps most (the
// first on ties, the first when none).
Placement place(const TextItem& item, const ColumnBounds& ranges) {
  Placement placed;
  float most = 0;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const float o = overlap(item, ranges[r]);
    if (!(o > 0)) continue;
    ++placed.overlapping;
    if (placed.overlapping == 1 || o > most) {
      most = o;
      placed.best = r;
    }
  }
  return placed;
}

// A range holding two or more items of one of the top rows is cut between
// each two of them; the first row that cuts any range decides. Only rows
// with an item for every range are tried: lines of prose above a table
// would otherwise use up the tries.
ColumnBounds refine_ranges(std::span<const TextItem> items, ColumnBounds ranges) {
  // Baselines top first, group order on ties.
  std::vector<std::pair<float, std::size_t>> by_y;
  by_y.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) by_y.emplace_back(items[i].y, i);
  std::stable_sort(by_y.begin(), by_y.end(),
                   [](const auto& a, const auto& b) { return kolvex::TotalLess{}(b.first, a.first); });
  std::vector<std::size_t> members;
  std::vector<const TextItem*> row, column;
  std::size_t tries = 0;
  std::optional<float> last_kept;
  for (std::size_t k = 0; k < by_y.size() && tries < refine_tries; ++k) {
    const float y = by_y[k].first;
    if (last_kept && std::fabs(y - *last_kept) < refine_row_reach) continue;
    last_kept = y;
    // The row's items lie next to one another in the sorted list; kept
    // baselines stand 3 apart, so each item is read by two rows at most.
    std::size_t lo = k;
    while (lo > 0 && std::fabs(by_y[lo - 1].first - y) < refine_row_reach) --lo;
    members.clear();
    for (std::size_t j = lo; j < by_y.size() && (j <= k || std::fabs(by_y[j].first - y) < refine_row_reach); ++j)
      if (std::fabs(by_y[j].first - y) < refine_row_reach) members.push_back(by_y[j].second);
    if (members.size() < ranges.size()) continue;
    ++tries;
    std::sort(members.begin(), members.end());
    row.clear();
    for (const std::size_t i : members) row.push_back(&items[i]);
    ColumnBounds cut;
    bool any_cut = false;
    for (const auto& [x0, x1] : ranges) {
      column.clear();
      for (const TextItem* item : row)
        if (x0 <= item->x && item->x < x1) column.push_back(item);
      if (column.size() < 2) {
        cut.emplace_back(x0, x1);
        continue;
      }
      // Between every two neighbours: a range may hold three cells or more.
      std::stable_sort(column.begin(), column.end(),
                       [](const TextItem* a, const TextItem* b) { return kolvex::TotalLess{}(a->x, b->x); });
      float from = x0;
      for (std::size_t j = 0; j + 1 < column.size(); ++j) {
        const float s = (column[j]->x + column[j]->width + column[j + 1]->x) * 0.5f;
        if (j > 0 && !(s > from && s < x1)) continue;
        cut.emplace_back(from, s);
        from = s;
      }
      cut.emplace_back(from, x1);
      any_cut = true;
    }
    if (any_cut) return cut;
  }
  return ranges;
}

// Distinct line baselines of the columns, top first; none past `max_rows`.
std::optional<std::vector<float>> row_positions(const std::vector<std::vector<TextLine>>& columns) {
  std::vector<float> rows;
  for (const std::vector<TextLine>& lines : columns)
    for (const TextLine& line : lines) {
      if (std::any_of(rows.begin(), rows.end(), [&](float row) { return std::fabs(row - line.y) < row_reach; }))
        continue;
      rows.push_back(line.y);
      if (rows.size() > max_rows) return std::nullopt;
    }
  std::stable_sort(rows.begin(), rows.end(), [](float a, float b) { return kolvex::TotalLess{}(b, a); });
  return rows;
}

bool is_footnote_mark(std::string_view t) {
  if (t.empty() || kolvex::count_code_points(t) > 2) return false;
  std::size_t pos = 0;
  while (pos < t.size()) {
    switch (kolvex::next_utf8_char(t, pos)) {
      case U'#': case U'*': case U'O': case U'o': case U'\u00B0': case U'\u00BA': case U'\u2020': case U'\u2021':
        break;
      default:
        return false;
    }
  }
  return true;
}

// A row holding nothing but a footnote mark joins the nearer neighbour
// within reach, the row above on a tie.
void fold_footnote_rows(tables::CellRows& cells, std::vector<float>& rows) {
  for (std::size_t r = 0; r < rows.size();) {
    std::optional<std::size_t> column;
    std::size_t filled = 0;
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      if (!kolvex::trim_white_space(cells[r][c]).empty()) {
        ++filled;
        column = c;
      }
    const std::string mark = filled == 1 ? std::string(kolvex::trim_white_space(cells[r][*column])) : std::string();
    if (filled != 1 || !is_footnote_mark(mark)) {
      ++r;
      continue;
    }
    std::optional<std::size_t> target;
    float nearest = 0;
    if (r > 0) {
      const float gap = std::fabs(rows[r - 1] - rows[r]);
      if (gap <= fold_reach) {
        target = r - 1;
        nearest = gap;
      }
    }
    if (r + 1 < rows.size()) {
      const float gap = std::fabs(rows[r] - rows[r + 1]);
      if (gap <= fold_reach && (!target || gap < nearest)) target = r + 1;
    }
    if (!target) {
      ++r;
      continue;
    }
    std::string& cell = cells[*target][*column];
    if (kolvex::trim_white_space(cell).empty()) cell = mark;
    else cell += mark;
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(r));
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
  }
}

bool is_sentence(std::string_view t) {
  if (t.size() < 21) return false;
  const char last = t.back();
  return last == '.' || last == '!' || last == '?' || last == ':';
}

// Sparse grids, grids of single-cell rows, long cells, sentences and grids
// that are mostly one column are text that only looks columnar.
bool reads_as_table(const tables::CellRows& cells, std::size_t column_count) {
  const std::size_t row_count = cells.size();
  std::size_t filled = 0, multi_cell_rows = 0, total_length = 0, long_cells = 0, sentences = 0;
  std::vector<std::size_t> per_column(column_count, 0);
  for (const std::vector<std::string>& row : cells) {
    std::size_t in_row = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string_view t = kolvex::trim_white_space(row[c]);
      if (t.empty()) continue;
      ++filled;
      ++in_row;
      ++per_column[c];
      total_length += t.size();
      if (t.size() > 80) ++long_cells;
      if (is_sentence(t)) ++sentences;
    }
    if (in_row >= 2) ++multi_cell_rows;
  }
  const auto f = [](std::size_t n) { return static_cast<float>(n); };
  if (f(filled) / (f(column_count) * f(row_count)) < 0.15f) return false;
  if (2 * multi_cell_rows < row_count) return false;
  if (filled > 0 && (f(total_length) / f(filled) > 40 || f(long_cells) / f(filled) > 0.1f)) return false;
  if (filled > 0 && f(sentences) / f(filled) > 0.15f) return false;
  const std::size_t largest = per_column.empty() ? 0 : *std::max_element(per_column.begin(), per_column.end());
  if (filled > 0 && f(largest) / f(filled) > 0.6f) return false;
  return true;
}

std::size_t filled_cells(const std::vector<std::string>& row) {
  return static_cast<std::size_t>(std::count_if(
      row.begin(), row.end(), [](const std::string& cell) { return !kolvex::trim_white_space(cell).empty(); }));
}

// A line that reaches over two ranges or more: running text, no cell.
bool is_spanning(const TextItem& item, const ColumnBounds& ranges) { return place(item, ranges).overlapping >= 2; }

// A one-cell row whose line has running text straight above or below it,
// within a line's reach, is the end or start of a paragraph.
bool beside_prose(std::span<const TextItem> items, const ColumnBounds& ranges, const TextItem& line) {
  const float reach = 2.0f * std::fmax(line.font_size, 1.0f);
  for (const TextItem& other : items) {
    if (&other == &line || !is_spanning(other, ranges)) continue;
    const float dy = std::fabs(other.y - line.y);
    if (!(dy >= row_reach && dy <= reach)) continue;
    if (std::fmin(other.x + other.width, line.x + line.width) > std::fmax(other.x, line.x)) return true;
  }
  return false;
}

// Lines of paragraphs caught in the grid: one-cell rows above the first and
// below the last row of two cells or more, and one-cell rows beside running
// text. They leave the table with their items, which stay text.
void drop_paragraph_rows(std::span<const TextItem> items, const ColumnBounds& ranges, tables::CellRows& cells,
                         std::vector<float>& rows, std::vector<std::size_t>& item_indices) {
  std::optional<std::size_t> first, last;
  for (std::size_t r = 0; r < cells.size(); ++r)
    if (filled_cells(cells[r]) >= 2) {
      if (!first) first = r;
      last = r;
    }
  if (!first) return;
  std::vector<bool> dropped(rows.size(), false);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r < *first || r > *last) {
      dropped[r] = filled_cells(cells[r]) <= 1;
      continue;
    }
    if (filled_cells(cells[r]) != 1) continue;
    // One line of the row speaks for it: the test reads every item once.
    const auto line = std::find_if(item_indices.begin(), item_indices.end(),
                                   [&](std::size_t p) { return std::fabs(items[p].y - rows[r]) < row_reach; });
    dropped[r] = line != item_indices.end() && beside_prose(items, ranges, items[*line]);
  }
  if (std::none_of(dropped.begin(), dropped.end(), [](bool d) { return d; })) return;
  std::vector<std::size_t> kept_items;
  for (const std::size_t p : item_indices) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](float y) { return std::fabs(y - items[p].y) < row_reach; });
    if (row == rows.end() || !dropped[static_cast<std::size_t>(row - rows.begin())]) kept_items.push_back(p);
  }
  item_indices = std::move(kept_items);
  std::size_t kept = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (dropped[r]) continue;
    if (kept != r) {
      rows[kept] = rows[r];
      cells[kept] = std::move(cells[r]);
    }
    ++kept;
  }
  rows.resize(kept);
  cells.resize(kept);
}

}  // namespace

void run_column_layout_table(const HeuristicPassContext& context, std::span<const TextItem> group_items,
                             std::size_t group_rect_count, std::size_t group_segment_count) {
  if (group_rect_count > max_group_rects || group_segment_count > max_group_segments) return;
  if (!group_untouched(context, group_items.size())) return;

  ColumnBounds ranges = detect_column_bounds(group_items, context.page, false);
  if (ranges.size() < min_ranges) return;
  // Each column alone; an item across a column boundary is in none.
  const RunningItemTests running = running_item_tests();
  const auto lines_of = [&](const ColumnBounds& columns) {
    std::vector<std::vector<TextItem>> column_items(columns.size());
    for (const TextItem& item : group_items) {
      const Placement placed = place(item, columns);
      if (placed.overlapping <= 1) column_items[placed.best].push_back(item);
    }
    std::vector<std::vector<TextLine>> lines;
    lines.reserve(columns.size());
    for (std::vector<TextItem>& items : column_items)
      lines.push_back(layout_text_lines(std::move(items), {}, {}, {}, {}, true, running));
    return lines;
  };
  // Text flowing down the columns stays text, though the words of a
  // justified line would cut its column into cells.
  if (reads_as_column_flow(lines_of(ranges))) return;
  ranges = refine_ranges(group_items, std::move(ranges));
  const std::vector<std::vector<TextLine>> column_lines = lines_of(ranges);
  if (judge_column_split(column_lines, ranges)) return;

  std::optional<std::vector<float>> rows = row_positions(column_lines);
  if (!rows || rows->size() <= 2) return;

  std::vector<float> columns;
  for (const auto& range : ranges) columns.push_back(range.first);
  tables::CellRows cells(rows->size(), std::vector<std::string>(ranges.size()));
  std::vector<std::size_t> item_indices;
  for (std::size_t p = 0; p < group_items.size(); ++p) {
    const TextItem& item = group_items[p];
    const Placement placed = place(item, ranges);
    if (placed.overlapping != 1) continue;
    const auto row =
        std::find_if(rows->begin(), rows->end(), [&](float y) { return std::fabs(y - item.y) < row_reach; });
    if (row == rows->end()) continue;
    std::string& cell = cells[static_cast<std::size_t>(row - rows->begin())][placed.best];
    if (!cell.empty()) cell += ' ';
    cell += item.text;
    item_indices.push_back(p);
  }
  fold_footnote_rows(cells, *rows);
  drop_paragraph_rows(group_items, ranges, cells, *rows, item_indices);
  if (rows->size() <= 2 || !reads_as_table(cells, ranges.size())) return;

  const DetectedTable table = tables::detected_table_new(std::move(columns), std::move(*rows), std::move(cells),
                                                         std::move(item_indices));
  for (const std::size_t p : table.item_indices)
    if (const auto doc = document_index(context, p)) context.consumed_items->insert(*doc);
  append_block(context, table);
}

}  // namespace morvath::markdown
