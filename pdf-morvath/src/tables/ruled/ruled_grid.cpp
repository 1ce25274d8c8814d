#include "tables/ruled/ruled_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/key_value_list.h"
#include "tables/shared/rect_positions.h"
#include "tables/ruled/ruled_split.h"
#include "tables/ruled/segment_grid.h"

namespace morvath::tables {
namespace {

constexpr std::size_t kClutterCap = 200;

bool has_ascii_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Box {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
};

bool cluttered(const SegmentGrid& grid, const Box& box) {
  std::size_t n = 0;
  grid.for_each_touching({box.left - 6, box.right + 6, box.bottom - 2, box.top + 2},
                         [&](std::size_t) { return ++n < kClutterCap; });
  return n >= kClutterCap;
}

bool single_word_field(std::string_view text) {
  text = kolvex::trim_white_space(text);
  if (text.empty()) return false;
  for (std::size_t pos = 0; pos < text.size();)
    if (kolvex::is_white_space(kolvex::next_utf8_char(text, pos))) return false;
  return text.find('_') != std::string_view::npos || text.find(':') != std::string_view::npos;
}

std::vector<std::size_t> sorted_unique(std::vector<std::size_t> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// A label above a column of fill-in fields between exactly three rules.
std::optional<DetectedTable> fill_in_form(std::span<const RulingLine> lines, std::span<const TextRow> rows) {
  if (lines.size() != 3 || rows.size() < 5) return std::nullopt;
  for (const TextRow& row : rows)
    if (row.items.size() != 1) return std::nullopt;
  const TextItem& label = *rows.front().items.front().second;
  std::size_t fields = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TextItem& item = *rows[r].items.front().second;
    if (!(std::fabs(item.x - label.x) <= 6)) return std::nullopt;
    if (r > 0 && single_word_field(item.text)) ++fields;
  }
  if (4 * fields < 3 * (rows.size() - 1)) return std::nullopt;
  float s = lines.front().start;
  float e = lines.front().end;
  for (const RulingLine& l : lines) {
    s = std::fmin(s, l.start);
    e = std::fmax(e, l.end);
  }
  std::string rest;
  std::vector<std::size_t> indices;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    indices.push_back(rows[r].items.front().first);
    if (r == 0) continue;
    if (!rest.empty()) rest += ' ';
    rest += trimmed_text(*rows[r].items.front().second);
  }
  CellRows cells{{trimmed_text(label), std::move(rest)}};
  return detected_table_new({s, s + 0.35f * (e - s), e}, {rows.front().y}, std::move(cells),
                            sorted_unique(std::move(indices)));
}

std::optional<DetectedTable> read_region(const PageTextIndex& index, std::span<const RulingLine> lines,
                                         std::span<const RulingLine> v, const SegmentGrid& segments, const Box& box) {
  if (cluttered(segments, box)) return std::nullopt;

  std::vector<float> band;
  std::vector<float> full;
  for (const RulingLine& r : v) {
    if (!(box.left - 6 <= r.pos && r.pos <= box.right + 6 && r.end >= box.bottom - 2 && r.start <= box.top + 2))
      continue;
    band.push_back(r.pos);
    if (r.start <= box.bottom + 2 && r.end >= box.top - 2) full.push_back(r.pos);
  }
  if (cluster_positions(full, 3).size() > 2 || cluster_positions(band, 3).size() > 5) return std::nullopt;
  if (lines.size() < 2 || is_evenly_spaced(lines)) return std::nullopt;

  const std::vector<TextRow> rows = group_items_into_rows(index, lines);
  if (rows.size() < 2) return std::nullopt;
  const TextRow& header = rows.front();
  std::vector<float> xs;
  for (const auto& [i, item] : header.items)
    if (xs.empty() || std::fabs(item->x - xs.back()) > 6) xs.push_back(item->x);
  const std::size_t n = xs.size();
  if (n == 1) return fill_in_form(lines, rows);
  if (n < 2 || n > 25 || xs[n - 1] - xs[0] < 30) return std::nullopt;

  std::size_t alphabetic = 0;
  std::size_t numeric = 0;
  for (const auto& [i, item] : header.items) {
    const std::string_view text = kolvex::trim_white_space(item->text);
    const bool letters = kolvex::has_alphabetic(text);
    if (letters) ++alphabetic;
    if (!letters && has_ascii_digit(text)) ++numeric;
  }
  if (alphabetic == 0 || 2 * numeric > header.items.size()) return std::nullopt;

  for (std::size_t r = 1; r < rows.size(); ++r)
    for (const auto& [i, item] : rows[r].items)
      if (item->x < xs[0] - 6) return std::nullopt;

  const std::size_t rules = lines.size();
  if (rules == 2) {
    if (rows.size() < 5 || n > 4) return std::nullopt;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const auto& items = rows[r].items;
      if (items.empty() || items.size() > n - 1) return std::nullopt;
      for (const auto& [i, item] : items)
        if (split_words(item->text).size() > 4 || !(std::fabs(item->x - xs[0]) <= 6)) return std::nullopt;
    }
  } else if (n == 2) {
    if (rules < 5 || rows.size() > rules + 2) return std::nullopt;
  } else if (rules != 3) {
    return std::nullopt;
  }

  const float left2 = std::fmin(box.left, xs[0]);
  const float right2 = std::fmax(box.right, xs[n - 1]);
  if (!(right2 - left2 >= 50)) return std::nullopt;
  std::vector<float> columns{left2};
  append_midpoints(columns, xs);
  columns.push_back(right2);

  CellRows cells(rows.size(), std::vector<std::string>(n));
  std::vector<std::size_t> indices;
  std::size_t sized = 0;
  std::size_t overflowing = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const auto& [i, item] : rows[r].items) {
      const std::size_t c = nearest_position_index(item->x, xs).value_or(0);
      const float w = columns[c + 1] - columns[c];
      if (w > 0) {
        ++sized;
        if (std::max(item->width, 0.0f) > 0.72f * w) ++overflowing;
      }
      std::string& cell = cells[r][c];
      if (!cell.empty()) cell += ' ';
      cell += trimmed_text(*item);
      indices.push_back(i);
    }
  }

  if (count_filled_rows(cells) < 2 || count_filled_columns(cells, 0, n) < 2) return std::nullopt;
  const std::vector<std::string_view> body = body_cell_texts(cells);
  const std::size_t prose = count_prose_cells(body);
  if (rules <= 4 && rows.size() > 2 * rules + 2 && !body.empty() && body.size() - 1 < 2 * prose) return std::nullopt;
  if (n >= 3 && rows.size() >= 4 && sized > 0 && 3 * overflowing >= sized) return std::nullopt;
  const std::vector<std::string_view> all = all_cell_texts(cells);
  if (has_very_long_cell(all)) return std::nullopt;
  const std::size_t long_cells = count_long_cells(all);
  if (long_cells > 1 && 5 * long_cells >= all.size()) return std::nullopt;

  return detected_table_new(std::move(columns), row_positions(rows), std::move(cells),
                            sorted_unique(std::move(indices)));
}

}  // namespace

std::vector<std::string_view> body_cell_texts(const CellRows& cells) {
  std::vector<std::string_view> out;
  for (std::size_t r = 1; r < cells.size(); ++r)
    for (const std::string& c : cells[r])
      if (!c.empty()) out.push_back(c);
  return out;
}

std::vector<std::string_view> all_cell_texts(const CellRows& cells) {
  std::vector<std::string_view> out;
  for (const auto& row : cells)
    for (const std::string& c : row)
      if (!c.empty()) out.push_back(c);
  return out;
}

std::size_t count_prose_cells(std::span<const std::string_view> cells) {
  std::size_t n = 0;
  for (const std::string_view cell : cells) {
    std::size_t words = 0;
    for (const std::string_view word : split_words(cell))
      if (kolvex::has_alphabetic(word)) ++words;
    if (words >= 3 && kolvex::count_code_points(cell, 12) > 11) ++n;
  }
  return n;
}

std::size_t count_long_cells(std::span<const std::string_view> cells) {
  return static_cast<std::size_t>(std::count_if(
      cells.begin(), cells.end(), [](std::string_view c) { return kolvex::count_code_points(c, 101) > 100; }));
}

bool has_very_long_cell(std::span<const std::string_view> cells) {
  return std::any_of(cells.begin(), cells.end(),
                     [](std::string_view c) { return kolvex::count_code_points(c, 241) > 240; });
}

std::vector<RuledGrid> build_ruled_grid(const PageTextIndex& index, std::span<const RulingLine> h,
                                        std::span<const RulingLine> v, std::span<const LineSegment> segments) {
  const std::vector<RulingLine> merged = merge_ruling_lines(h);
  return build_ruled_grid(index, ruled_regions(merged, index, v), v, segments);
}

std::vector<RuledGrid> build_ruled_grid(const PageTextIndex& index, std::span<const std::vector<RulingLine>> regions,
                                        std::span<const RulingLine> v, std::span<const LineSegment> segments) {
  std::vector<RuledGrid> grids;
  const SegmentGrid segment_grid(segments, index.page());
  for (const RuledRegion& region : regions) {
    if (region.empty()) continue;
    Box box{region.front().start, region.front().end, region.front().pos, region.front().pos};
    for (const RulingLine& l : region) {
      box.left = std::fmin(box.left, l.start);
      box.right = std::fmax(box.right, l.end);
      box.bottom = std::fmin(box.bottom, l.pos);
      box.top = std::fmax(box.top, l.pos);
    }
    if (auto table = read_region(index, region, v, segment_grid, box))
      grids.push_back({std::move(*table), box.left, box.right, box.bottom, box.top});
  }
  std::stable_sort(grids.begin(), grids.end(), [](const RuledGrid& a, const RuledGrid& b) {
    return kolvex::TotalLess{}(table_position(b.table).first, table_position(a.table).first);
  });
  return grids;
}

}  // namespace morvath::tables
