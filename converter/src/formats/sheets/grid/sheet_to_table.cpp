#include "formats/sheets/grid/sheet_to_table.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "builders/header_rows.h"
#include "builders/table_builder.h"
#include "conversion_limits.h"
#include "formats/sheets/grid/hidden_indexes.h"

namespace converter {
namespace {

constexpr std::uint32_t sheet_rows = 1048576;
constexpr std::uint32_t sheet_columns = 16384;

using CellInlines = std::unordered_map<CellPos, std::vector<Inline>, CellPosHash>;
using CellTexts = std::unordered_map<CellPos, CellText, CellPosHash>;

Inline plain_text(std::string text) { return Text{std::move(text)}; }

// What the cells show: plain texts stay in their map (most cells), the
// anchors of checkboxes get their inline lists; a position is in one map
// at most.
struct CellContent {
  CellTexts texts;
  CellInlines boxes;
};

CellContent cell_content_of(SheetCells& cells) {
  CellContent content;
  content.texts = std::move(cells.cell_texts);
  auto checkboxes = std::move(cells.checkboxes);
  for (auto& [pos, list_of_boxes] : checkboxes) {
    if (pos.row >= sheet_rows || pos.col >= sheet_columns) continue;
    std::vector<Inline> list;
    if (auto it = content.texts.find(pos); it != content.texts.end()) {
      list.push_back(plain_text(std::move(it->second).take()));
      content.texts.erase(it);
    }
    for (SheetCheckbox& box : list_of_boxes) {
      if (!list.empty()) list.push_back(plain_text(" "));
      list.push_back(Checkbox{box.checked});
      if (!box.label.empty()) list.push_back(plain_text(" " + box.label));
    }
    content.boxes[pos] = std::move(list);
  }
  return content;
}

template <class Map>
void move_content(Map& from, CellPos source, CellPos target, CellContent& content) {
  auto it = from.find(source);
  if (it == from.end()) return;
  auto moved = std::move(it->second);
  from.erase(it);
  content.texts.erase(target);
  content.boxes.erase(target);
  from.emplace(target, std::move(moved));
}

// Keeps the range when a visible row and column remain at its start; moves
// hidden top-left content to the first visible position.
bool merge_range_visible(const MergedRange& range, const HiddenIndexes& rows, const HiddenIndexes& cols,
                         CellContent& content) {
  std::uint32_t row = 0, col = 0;
  if (!rows.first_visible_from(range.first_row, row) || !cols.first_visible_from(range.first_col, col)) return false;
  if (row > range.last_row || col > range.last_col) return false;
  if (row != range.first_row || col != range.first_col) {
    const CellPos source{range.first_row, range.first_col}, target{row, col};
    move_content(content.texts, source, target, content);
    move_content(content.boxes, source, target, content);
  }
  return true;
}

struct Extent {
  std::uint32_t min_row = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t max_row = 0;
  std::uint32_t min_col = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t max_col = 0;
  bool empty = true;

  void include(std::uint32_t r0, std::uint32_t c0, std::uint32_t r1, std::uint32_t c1) {
    min_row = std::min(min_row, r0);
    max_row = std::max(max_row, r1);
    min_col = std::min(min_col, c0);
    max_col = std::max(max_col, c1);
    empty = false;
  }
};

struct Span {
  std::uint32_t col_span = 1;
  std::uint32_t row_span = 1;
};

// Table positions, row index high.
std::uint64_t slot_key(std::uint64_t r, std::uint64_t c) { return r << 32 | c; }

}  // namespace

Result<std::optional<Table>> sheet_to_table(SheetCells cells, std::uint64_t& grid_slots) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> row_ranges;
  row_ranges.reserve(cells.hidden_rows.size());
  for (std::uint32_t r : cells.hidden_rows) row_ranges.emplace_back(r, r);
  const HiddenIndexes hidden_rows(std::move(row_ranges));
  const HiddenIndexes hidden_cols(std::move(cells.hidden_columns));

  CellContent content = cell_content_of(cells);

  std::vector<MergedRange> ranges;
  for (const MergedRange& range : cells.merged_ranges) {
    if (merge_range_visible(range, hidden_rows, hidden_cols, content)) ranges.push_back(range);
  }

  Extent extent;
  const auto widen = [&](const CellPos& pos) {
    if (!hidden_rows.hidden(pos.row) && !hidden_cols.hidden(pos.col)) extent.include(pos.row, pos.col, pos.row, pos.col);
  };
  for (const auto& entry : content.texts) widen(entry.first);
  for (const auto& entry : content.boxes) widen(entry.first);
  if (extent.empty) return std::optional<Table>();

  const Extent used = extent;
  std::erase_if(ranges, [&](const MergedRange& r) {
    return !(r.first_row <= used.max_row && r.last_row >= used.min_row && r.first_col <= used.max_col &&
             r.last_col >= used.min_col);
  });
  for (const MergedRange& r : ranges) extent.include(r.first_row, r.first_col, r.last_row, r.last_col);

  const std::uint64_t row_count = hidden_rows.visible_count(extent.min_row, extent.max_row);
  const std::uint64_t col_count = hidden_cols.visible_count(extent.min_col, extent.max_col);
  if (row_count == 0 || col_count == 0) return std::optional<Table>();

  // Charged before anything is listed: an oversized sheet allocates nothing.
  const std::uint64_t slots = row_count * col_count;  // each below 2^32
  grid_slots = slots > std::numeric_limits<std::uint64_t>::max() - grid_slots
                   ? std::numeric_limits<std::uint64_t>::max()
                   : grid_slots + slots;
  if (grid_slots > limits::max_grid_slots) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_grid_slots, "workbook extent covers " + std::to_string(grid_slots) + " grid positions"));
  }

  // Spans by their origin, in table positions.
  std::uint64_t expansion = 0;
  std::unordered_map<std::uint64_t, Span> origins;
  // One bit per table position: the budget above keeps it within 4M bits.
  std::vector<bool> covered;
  if (!ranges.empty()) covered.resize(static_cast<std::size_t>(slots));
  for (const MergedRange& r : ranges) {
    const std::uint64_t row_lo = r.first_row > extent.min_row ? hidden_rows.visible_count(extent.min_row, r.first_row - 1) : 0;
    const std::uint64_t row_hi = hidden_rows.visible_count(extent.min_row, r.last_row);
    const std::uint64_t col_lo = r.first_col > extent.min_col ? hidden_cols.visible_count(extent.min_col, r.first_col - 1) : 0;
    const std::uint64_t col_hi = hidden_cols.visible_count(extent.min_col, r.last_col);
    if (row_hi <= row_lo || col_hi <= col_lo) continue;
    const std::uint64_t positions = (row_hi - row_lo) * (col_hi - col_lo);
    if (positions < 2) continue;
    expansion = std::min(expansion + (positions - 1), std::numeric_limits<std::uint64_t>::max() / 2);
    if (expansion > limits::max_expansion) {
      return unexpected(ConvertError::resource_limit(limits::name::max_expansion,
                                                     "merge region expansion exceeds the content budget"));
    }
    origins[slot_key(row_lo, col_lo)] =
        Span{static_cast<std::uint32_t>(col_hi - col_lo), static_cast<std::uint32_t>(row_hi - row_lo)};
    for (std::uint64_t i = row_lo; i < row_hi; ++i) {
      for (std::uint64_t j = col_lo; j < col_hi; ++j) {
        if (i != row_lo || j != col_lo) covered[static_cast<std::size_t>(i * col_count + j)] = true;
      }
    }
  }

  const std::vector<std::uint32_t> rows = hidden_rows.visible_list(extent.min_row, extent.max_row);
  const std::vector<std::uint32_t> cols = hidden_cols.visible_list(extent.min_col, extent.max_col);
  TableBuilder builder;
  builder.rows.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    start_table_row(builder);
    builder.rows.back().reserve(cols.size());
    for (std::size_t j = 0; j < cols.size(); ++j) {
      const CellPos pos{rows[i], cols[j]};
      const std::uint64_t key = slot_key(i, j);
      if (!covered.empty() && covered[i * cols.size() + j]) {
        push_table_cell(builder);  // what the position holds is not shown
        continue;
      }
      std::vector<Block> blocks;
      if (auto it = content.texts.find(pos); it != content.texts.end()) {
        std::vector<Inline> inlines;
        inlines.push_back(plain_text(std::move(it->second).take()));
        blocks.push_back(Paragraph{std::move(inlines)});
        content.texts.erase(it);  // its memory serves the cells that follow
      } else if (!content.boxes.empty()) {
        if (auto box = content.boxes.find(pos); box != content.boxes.end()) {
          blocks.push_back(Paragraph{std::move(box->second)});
        }
      }
      Span span;
      if (!origins.empty()) {
        if (auto it = origins.find(key); it != origins.end()) span = it->second;
      }
      TRY(place_table_cell(builder, std::move(blocks), span.col_span, span.row_span));
    }
  }

  Table table = finish_table(std::move(builder));
  if (table.rows.empty()) return std::optional<Table>();
  table.header_rows = infer_header_rows(table.rows, 0);
  return std::optional<Table>(std::move(table));
}

void append_sheet_table(Document& doc, const std::string& name, Table table, bool with_heading) {
  if (with_heading) {
    Heading heading;
    heading.level = 2;
    heading.content.push_back(Text{name});
    doc.blocks.push_back(std::move(heading));
  }
  doc.blocks.push_back(std::move(table));
}

}  // namespace converter
