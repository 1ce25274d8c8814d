#include "render/markdown/table_lines.h"

#include <algorithm>
#include <cstring>

#include "conversion_limits.h"

namespace converter::md {

void TableMeasure::add_row(std::size_t size, std::size_t keep_end, std::size_t text_bytes) {
  if (rows_ == 0) first_size_ = size;
  ++rows_;
  size_sum_ += size;
  text_sum_ += text_bytes;
  // At least the first row is written.
  if (keep_end > 0 || rows_ == 1) {
    kept_rows_ = rows_;
    kept_size_sum_ = size_sum_;
    kept_text_sum_ = text_sum_;
  }
  cols_ = std::max(cols_, keep_end);
}

std::optional<TableLayout> TableMeasure::layout(std::size_t header_rows) const {
  if (cols_ == 0) return std::nullopt;
  TableLayout l;
  l.nrows = kept_rows_;
  l.cols = cols_;
  l.body_from = header_rows != 0 ? 1 : 0;
  // Short rows are padded to full width unless that would blow a ragged
  // table (one long row, many short ones) up far beyond its content.
  l.pad = l.nrows <= limits::max_expansion / l.cols;
  // Each position writes its text and at most 4 bytes around it, each row
  // 2 more, the delimiter row 6 bytes a column.
  const std::size_t body_rows = l.nrows - l.body_from;
  const std::size_t body_positions =
      l.pad ? body_rows * l.cols : kept_size_sum_ - (l.body_from != 0 ? first_size_ : 0);
  const std::size_t positions = l.cols + body_positions;
  l.reserve = kept_text_sum_ + 4 * positions + 2 * l.nrows + 6 * l.cols + 4;
  return l;
}

void append_copies(std::string& out, std::string_view piece, std::size_t count) {
  if (count == 0 || piece.empty()) return;
  const std::size_t at = out.size();
  const std::size_t total = piece.size() * count;
  out.resize(at + total);
  char* p = out.data() + at;
  std::memcpy(p, piece.data(), piece.size());
  for (std::size_t done = piece.size(); done < total;) {
    const std::size_t n = std::min(done, total - done);
    std::memcpy(p + done, p, n);
    done += n;
  }
}

void write_table_row(std::string& out, const RowCells& row, std::size_t cols, bool pad) {
  out += '|';
  const std::size_t upto = pad ? cols : std::min(row.size, cols);
  std::size_t c = 0;
  for (const CellText* cell = row.begin; cell != row.end && cell->col < upto; ++cell) {
    append_copies(out, "  |", cell->col - c);
    out += ' ';
    out.append(*row.texts, cell->off, cell->len);
    out += " |";
    c = cell->col + 1;
  }
  append_copies(out, "  |", upto - c);
}

}  // namespace converter::md
