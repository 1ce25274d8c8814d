#pragma once
// The lines of a pipe table, shared by the writer of model tables and the
// writer of plain-text rows: which rows and columns are written, whether
// short rows are padded, and how a row is laid out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render/markdown/render_context.h"

namespace converter::md {

// A cell that writes text (at texts[off, off + len)); the positions between
// them write none.
struct CellText {
  std::size_t col = 0;
  std::size_t off = 0;
  std::uint32_t len = 0;
};

// The cells with text of one row, in column order, and its position count.
struct RowCells {
  const std::string* texts = nullptr;
  const CellText* begin = nullptr;
  const CellText* end = nullptr;
  std::size_t size = 0;
};

struct TableLayout {
  std::size_t nrows = 0;      // rows written, the header row included
  std::size_t cols = 0;
  std::size_t body_from = 0;  // 1 when row 0 is the header line
  bool pad = false;           // short body rows padded to full width
  std::size_t reserve = 0;    // bytes enough for every line
};

// Learns, row by row, what the layout needs: a row is kept up to its last
// position that keeps it (a text or a covered slot); trailing rows that
// keep nothing are not written.
class TableMeasure {
 public:
  void add_row(std::size_t size, std::size_t keep_end, std::size_t text_bytes);
  // Nothing when no row keeps a position: the table writes nothing.
  std::optional<TableLayout> layout(std::size_t header_rows) const;

 private:
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::size_t first_size_ = 0;
  std::size_t size_sum_ = 0;
  std::size_t text_sum_ = 0;
  // The sums up to the last row written.
  std::size_t kept_rows_ = 0;
  std::size_t kept_size_sum_ = 0;
  std::size_t kept_text_sum_ = 0;
};

// Appends `count` copies of `piece`, doubling what is written: runs of
// empty cells cost a few copies, not a few appends per cell.
void append_copies(std::string& out, std::string_view piece, std::size_t count);

void write_table_row(std::string& out, const RowCells& row, std::size_t cols, bool pad);

// Writes the header line, the delimiter row and the body rows; `row(r)`
// gives the RowCells of row r and is called for r = 0, 1, ... in order,
// only for the rows written. False when the output room ran out.
template <class RowFn>
bool write_table_lines(const TableLayout& layout, RenderState& st, std::string& out, RowFn&& row) {
  if (layout.body_from != 0) {
    write_table_row(out, row(std::size_t{0}), layout.cols, true);
  } else {
    out += '|';
    append_copies(out, "  |", layout.cols);
  }
  out += "\n|";
  append_copies(out, " --- |", layout.cols);
  for (std::size_t r = layout.body_from; r < layout.nrows; ++r) {
    if (!st.output_room.fits(out.size())) return false;
    out += '\n';
    write_table_row(out, row(r), layout.cols, layout.pad);
  }
  return true;
}

}  // namespace converter::md
