#include "formats/sheets/grid/sheet_to_table.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "base/numeric.h"
#include "builders/header_rows.h"
#include "builders/table_builder.h"
#include "conversion_limits.h"
#include "formats/sheets/grid/hidden_indexes.h"

namespace converter {
namespace {

constexpr std::uint32_t sheet_rows = 1048576;
constexpr std::uint32_t sheet_columns = 16384;

using CellBoxes = std::unordered_map<CellPos, std::vector<Inline>, CellPosHash>;

Inline plain_text(std::string text) { return Text{std::move(text)}; }

std::uint64_t pos_key(CellPos pos) { return static_cast<std::uint64_t>(pos.row) << 32 | pos.col; }

bool taken(const CellText& text) { return text.view().empty(); }

// What the cells show: plain texts in position order (most cells), the few
// texts a merge moved, and the anchors of checkboxes with their inline
// lists; a position is in one of them at most. A text taken from the
// ordered list is left empty in its place.
struct CellContent {
  CellTextList texts;
  std::unordered_map<CellPos, CellText, CellPosHash> moved;
  CellBoxes boxes;

  std::optional<CellText> take_text(CellPos pos) {
    if (auto it = moved.find(pos); it != moved.end()) {
      CellText text = std::move(it->second);
      moved.erase(it);
      return text;
    }
    CellEntry* entry = texts.find_entry(pos);
    if (!entry || taken(entry->text)) return std::nullopt;
    CellText text = std::move(entry->text);
    entry->text = CellText{};
    return text;
  }
};

CellContent cell_content_of(SheetCells& cells) {
  CellContent content;
  content.texts = std::move(cells.cell_texts);
  content.texts.sort_by_position();
  auto checkboxes = std::move(cells.checkboxes);
  for (auto& [pos, list_of_boxes] : checkboxes) {
    if (pos.row >= sheet_rows || pos.col >= sheet_columns) continue;
    std::vector<Inline> list;
    if (auto text = content.take_text(pos)) list.push_back(plain_text(std::move(*text).take()));
    for (SheetCheckbox& box : list_of_boxes) {
      if (!list.empty()) list.push_back(plain_text(" "));
      list.push_back(Checkbox{box.checked});
      if (!box.label.empty()) list.push_back(plain_text(" " + box.label));
    }
    content.boxes[pos] = std::move(list);
  }
  return content;
}

// What a position shows moves to another, which loses its own.
void move_content(CellPos source, CellPos target, CellContent& content) {
  if (auto text = content.take_text(source)) {
    content.take_text(target);
    content.boxes.erase(target);
    content.moved.emplace(target, std::move(*text));
  }
  if (auto it = content.boxes.find(source); it != content.boxes.end()) {
    auto moved = std::move(it->second);
    content.boxes.erase(it);
    content.take_text(target);
    content.boxes.erase(target);
    content.boxes.emplace(target, std::move(moved));
  }
}

// Keeps the range when a visible row and column remain at its start; moves
// hidden top-left content to the first visible position.
bool merge_range_visible(const MergedRange& range, const HiddenIndexes& rows, const HiddenIndexes& cols,
                         CellContent& content) {
  std::uint32_t row = 0, col = 0;
  if (!rows.first_visible_from(range.first_row, row) || !cols.first_visible_from(range.first_col, col)) return false;
  if (row > range.last_row || col > range.last_col) return false;
  if (row != range.first_row || col != range.first_col) {
    move_content(CellPos{range.first_row, range.first_col}, CellPos{row, col}, content);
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

// Marks of a table position under merged ranges.
constexpr std::uint8_t covered_mark = 1;  // shown by a range's first cell
constexpr std::uint8_t origin_mark = 2;   // a range's first cell

// Table positions, row index high.
std::uint64_t slot_key(std::uint64_t r, std::uint64_t c) { return r << 32 | c; }

std::vector<Block> text_blocks(std::string text) {
  std::vector<Inline> inlines;
  inlines.push_back(plain_text(std::move(text)));
  std::vector<Block> blocks;
  blocks.push_back(Paragraph{std::move(inlines)});
  return blocks;
}

// Appends the cells of one table row; positions without content and
// outside merged ranges cost a plain empty cell each, nothing more.
class RowWriter {
 public:
  RowWriter(TableBuilder& builder, const std::uint8_t* marks, const std::unordered_map<std::uint64_t, Span>& origins,
            std::size_t row)
      : builder_(builder), marks_(marks), origins_(origins), row_(row) {}

  // Empty cells up to the table column `end`.
  Result<void> fill_to(std::size_t end) {
    TableRow& row = builder_.rows.back();
    if (!marks_) {
      // What placing an empty 1x1 cell makes where no span reaches.
      if (row.size() < end) row.resize(end);
      return {};
    }
    while (row.size() < end) TRY(place({}));
    return {};
  }

  // A text cell at the next table column. Where no range reaches, the cell
  // is made in place: one paragraph of one text, each list allocated once at
  // its size, as most cells of a large sheet are.
  Result<void> place_text(std::string text) {
    const std::size_t col = builder_.rows.back().size();
    if (marks_ && marks_[col] != 0) return place(text_blocks(std::move(text)));
    TableCell& cell = builder_.rows.back().emplace_back();
    auto& paragraph = std::get<Paragraph>(cell.content.emplace_back(std::in_place_type<Paragraph>));
    paragraph.content.emplace_back(Text{std::move(text)});
    return {};
  }

  // A cell at the next table column: hidden under a range, or shown with
  // the span of the range it starts.
  Result<void> place(std::vector<Block> blocks) {
    const std::size_t col = builder_.rows.back().size();
    const std::uint8_t mark = marks_ ? marks_[col] : 0;
    if (mark & covered_mark) {
      push_table_cell(builder_);  // what the position holds is not shown
      return {};
    }
    if (mark == 0 && blocks.empty()) {
      builder_.rows.back().emplace_back();
      return {};
    }
    Span span;
    if (mark & origin_mark) {
      if (auto it = origins_.find(slot_key(row_, col)); it != origins_.end()) span = it->second;
    }
    return place_table_cell(builder_, std::move(blocks), span.col_span, span.row_span);
  }

 private:
  TableBuilder& builder_;
  const std::uint8_t* marks_;  // this row's, or null when no range reaches it
  const std::unordered_map<std::uint64_t, Span>& origins_;
  std::size_t row_;
};

}  // namespace

Result<void> charge_grid_slots(std::uint64_t slots, std::uint64_t& grid_slots) {
  grid_slots = kolvex::saturating_add(grid_slots, slots);
  if (grid_slots > limits::max_grid_slots) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_grid_slots, "workbook extent covers " + std::to_string(grid_slots) + " grid positions"));
  }
  return {};
}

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

  // Moved texts and checkboxes, in position order beside the texts.
  std::vector<std::pair<CellPos, std::vector<Block>>> extras;
  extras.reserve(content.moved.size() + content.boxes.size());
  for (auto& [pos, text] : content.moved) extras.emplace_back(pos, text_blocks(std::move(text).take()));
  for (auto& [pos, list] : content.boxes) {
    std::vector<Block> blocks;
    blocks.push_back(Paragraph{std::move(list)});
    extras.emplace_back(pos, std::move(blocks));
  }
  content.moved.clear();
  content.boxes.clear();
  std::sort(extras.begin(), extras.end(),
            [](const auto& a, const auto& b) { return pos_key(a.first) < pos_key(b.first); });
  CellTextList& texts = content.texts;

  Extent extent;
  const auto widen = [&](const CellPos& pos) {
    if (!hidden_rows.hidden(pos.row) && !hidden_cols.hidden(pos.col)) extent.include(pos.row, pos.col, pos.row, pos.col);
  };
  for (std::size_t i = 0; i < texts.entry_count(); ++i) {
    if (!taken(texts.entry(i).text)) widen(texts.entry(i).pos);
  }
  for (const auto& entry : extras) widen(entry.first);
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
  TRY(charge_grid_slots(slots, grid_slots));

  // Spans by their origin, in table positions.
  std::uint64_t expansion = 0;
  std::unordered_map<std::uint64_t, Span> origins;
  // One byte per table position, only when a range remains: the budget
  // above keeps it within 4 MB. Rows no range reaches are left unmarked.
  std::vector<std::uint8_t> marks;
  std::vector<bool> row_marked;
  if (!ranges.empty()) {
    marks.resize(static_cast<std::size_t>(slots));
    row_marked.resize(static_cast<std::size_t>(row_count));
  }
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
    marks[static_cast<std::size_t>(row_lo * col_count + col_lo)] |= origin_mark;
    for (std::uint64_t i = row_lo; i < row_hi; ++i) {
      row_marked[static_cast<std::size_t>(i)] = true;
      for (std::uint64_t j = col_lo; j < col_hi; ++j) {
        if (i != row_lo || j != col_lo) marks[static_cast<std::size_t>(i * col_count + j)] |= covered_mark;
      }
    }
  }

  // The walk visits the ordered content once; table columns between
  // contents are filled in bulk.
  const std::vector<std::uint32_t> rows = hidden_rows.visible_list(extent.min_row, extent.max_row);
  const std::vector<std::uint32_t> cols = hidden_cols.visible_list(extent.min_col, extent.max_col);
  TableBuilder builder;
  builder.rows.reserve(rows.size());
  const std::size_t text_count = texts.entry_count();
  std::size_t ti = 0, xi = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint32_t sheet_row = rows[i];
    start_table_row(builder);
    builder.rows.back().reserve(cols.size());
    const std::uint8_t* row_marks = !row_marked.empty() && row_marked[i] ? marks.data() + i * cols.size() : nullptr;
    RowWriter writer(builder, row_marks, origins, i);
    while (ti < text_count && texts.entry(ti).pos.row < sheet_row) ++ti;
    while (xi < extras.size() && extras[xi].first.row < sheet_row) ++xi;
    auto col_from = cols.begin();
    while (true) {
      const bool text_here = ti < text_count && texts.entry(ti).pos.row == sheet_row;
      const bool extra_here = xi < extras.size() && extras[xi].first.row == sheet_row;
      if (!text_here && !extra_here) break;
      const bool text_first = text_here && (!extra_here || texts.entry(ti).pos.col < extras[xi].first.col);
      const std::uint32_t sheet_col = text_first ? texts.entry(ti).pos.col : extras[xi].first.col;
      const auto at = std::lower_bound(col_from, cols.end(), sheet_col);
      const bool shown = at != cols.end() && *at == sheet_col && !(text_first && taken(texts.entry(ti).text));
      if (!shown) {
        text_first ? ++ti : ++xi;
        continue;
      }
      TRY(writer.fill_to(static_cast<std::size_t>(at - cols.begin())));
      if (text_first) {
        TRY(writer.place_text(std::move(texts.entry(ti++).text).take()));
      } else {
        TRY(writer.place(std::move(extras[xi++].second)));
      }
      col_from = at + 1;
    }
    TRY(writer.fill_to(cols.size()));
    texts.release_below(ti);  // their memory serves the rows that follow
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
