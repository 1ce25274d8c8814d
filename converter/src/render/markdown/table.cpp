#include "render/markdown/table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/numeric.h"
#include "conversion_limits.h"
#include "render/markdown/blocks.h"
#include "render/markdown/chars.h"
#include "render/markdown/inlines.h"
#include "model/list_numbers.h"

namespace converter {

namespace md {

namespace {

// A cell that writes text; the positions between them write none.
struct CellText {
  std::size_t col = 0;
  std::size_t off = 0;
  std::uint32_t len = 0;
};

// What the writer keeps of a row: its cells with text, its length, and the
// length up to its last position that keeps the row (a text or a covered
// slot).
struct RowTexts {
  std::size_t first = 0;  // index of its first CellText
  std::size_t size = 0;
  std::size_t keep_end = 0;
};

[[gnu::noinline]] void flatten_heading(const Heading& h, RenderState& st, PieceSink& sink) {
  const auto mark = sink.begin();
  std::string& buf = sink.buf;
  buf += "**";
  const std::size_t q = buf.size();
  render_inlines(h.content, InlineMode::Cell, false, st, buf);
  const std::string_view t = trim_white_space(std::string_view(buf).substr(q));
  if (t.empty()) {
    sink.rollback(mark);
    return;
  }
  std::memmove(buf.data() + q, t.data(), t.size());
  buf.resize(q + t.size());
  buf += "**";
  sink.commit();
}

[[gnu::noinline]] void flatten_paragraph(const Paragraph& p, RenderState& st, PieceSink& sink) {
  const auto mark = sink.begin();
  const std::size_t q = sink.buf.size();
  render_inlines(p.content, InlineMode::Cell, false, st, sink.buf);
  if (is_blank(std::string_view(sink.buf).substr(q)))
    sink.rollback(mark);
  else
    sink.commit();
}

[[gnu::noinline]] void flatten_list(const List& list, RenderState& st, PieceSink& sink) {
  for (std::size_t k = 0; k < list.items.size(); ++k) {
    const ListItem& item = list.items[k];
    const auto mark = sink.begin();
    std::string& buf = sink.buf;
    if (item.label) {
      escape_list_label(*item.label, InlineMode::Cell, st, buf);
      buf += ' ';
    } else if (list.style == ListStyle::Bullet) {
      buf += "\u2022 ";
    } else {
      append_list_marker_label(buf, list.style, kolvex::saturating_add(list.start, k));
      buf += ' ';
    }
    PieceSink inner{buf, " "};
    for (const Block& b : item.blocks) flatten_cell_block(b, st, inner);
    if (inner.count == 0)
      sink.rollback(mark);
    else
      sink.commit();
  }
}

[[gnu::noinline]] void flatten_table(const Table& t, RenderState& st, PieceSink& sink) {
  for (const TableRow& row : t.rows) {
    const auto mark = sink.begin();
    std::string& buf = sink.buf;
    bool any = false;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) buf += " / ";
      if (row[c].covered) continue;
      const std::size_t before = buf.size();
      render_table_cell(row[c].content, st, buf);
      any = any || buf.size() > before;
    }
    if (any)
      sink.commit();
    else
      sink.rollback(mark);
  }
}

// Appends `count` copies of `piece`, doubling what is written: runs of
// empty cells cost a few copies, not a few appends per cell.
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

void write_row(std::string& out, const std::string& texts, const CellText* cell, const CellText* end,
               std::size_t n, std::size_t cols, bool pad) {
  out += '|';
  const std::size_t upto = pad ? cols : std::min(n, cols);
  std::size_t c = 0;
  for (; cell != end && cell->col < upto; ++cell) {
    append_copies(out, "  |", cell->col - c);
    out += ' ';
    out.append(texts, cell->off, cell->len);
    out += " |";
    c = cell->col + 1;
  }
  append_copies(out, "  |", upto - c);
}

}  // namespace

void flatten_cell_block(const Block& block, RenderState& st, PieceSink& sink) {
  DepthGuard guard(st);
  if (!guard.ok()) return;
  switch (block.index()) {
    case 0:
      flatten_heading(std::get<Heading>(block), st, sink);
      return;
    case 1:
      flatten_paragraph(std::get<Paragraph>(block), st, sink);
      return;
    case 2:
      flatten_list(std::get<List>(block), st, sink);
      return;
    case 3:
      flatten_table(std::get<Table>(block), st, sink);
      return;
    case 4:
      for (const Block& b : std::get<Quote>(block).blocks) flatten_cell_block(b, st, sink);
      return;
    case 5: {
      const std::string_view t = trim_white_space(std::get<Code>(block).text);
      if (t.empty()) return;
      sink.begin();
      render_code_span(t, InlineMode::Cell, sink.buf);
      sink.commit();
      return;
    }
    case 7: {
      const std::string& latex = std::get<DisplayMath>(block).latex;
      if (is_blank(latex)) return;
      sink.begin();
      render_inline_math(latex, InlineMode::Cell, sink.buf);
      sink.commit();
      return;
    }
    default:
      return;
  }
}

void render_table_cell(const std::vector<Block>& content, RenderState& st, std::string& out) {
  const std::size_t q = out.size();
  PieceSink sink{out, "<br>"};
  for (const Block& b : content) flatten_cell_block(b, st, sink);
  const std::string_view region = std::string_view(out).substr(q);
  if (region.find('\n') == std::string_view::npos) {
    // One line: trimming is all there is to do.
    const std::string_view t = trim_white_space(region);
    if (t.data() != region.data()) std::memmove(out.data() + q, t.data(), t.size());
    out.resize(q + t.size());
    return;
  }
  BufferLease raw_lease(st);
  std::string& raw = raw_lease.get();
  raw.assign(region);
  out.resize(q);
  bool first = true;
  for_each_line(raw, [&](std::string_view line) {
    const std::string_view t = trim_white_space(line);
    if (t.empty()) return;
    if (!first) out += "<br>";
    first = false;
    out += t;
  });
}

bool render_table(const Table& table, RenderState& st, std::string& out) {
  if (table.rows.empty()) return false;
  BufferLease text_lease(st);
  std::string& texts = text_lease.get();
  std::vector<CellText> cells;  // only cells with text: empty positions cost no record
  std::vector<RowTexts> rows;
  rows.reserve(table.rows.size() + 1);
  for (const TableRow& row : table.rows) {
    if (!st.output_room.fits(texts.size())) return false;
    RowTexts rt;
    rt.first = cells.size();
    rt.size = row.size();
    for (std::size_t k = 0; k < row.size(); ++k) {
      const TableCell& cell = row[k];
      if (cell.covered) {
        rt.keep_end = k + 1;
        continue;
      }
      if (cell.content.empty()) continue;
      const std::size_t off = texts.size();
      render_table_cell(cell.content, st, texts);
      const std::size_t len = texts.size() - off;
      if (len == 0) continue;
      // A cell text beyond 4 GiB cannot come from a reader; keep the
      // record small and cut it rather than wrap.
      cells.push_back(CellText{k, off,
                               static_cast<std::uint32_t>(std::min<std::size_t>(len, std::numeric_limits<std::uint32_t>::max()))});
      rt.keep_end = k + 1;
    }
    rows.push_back(rt);
  }
  rows.push_back(RowTexts{cells.size(), 0, 0});
  auto row_begin = [&](std::size_t r) { return cells.data() + rows[r].first; };
  auto row_end = [&](std::size_t r) { return cells.data() + rows[r + 1].first; };

  std::size_t nrows = table.rows.size();
  while (nrows > 1 && rows[nrows - 1].keep_end == 0) --nrows;
  std::size_t cols = 0;
  for (std::size_t r = 0; r < nrows; ++r) cols = std::max(cols, rows[r].keep_end);
  if (cols == 0) return false;

  // Short rows are padded to full width unless that would blow a ragged
  // table (one long row, many short ones) up far beyond its content.
  const bool pad = nrows <= limits::max_expansion / cols;

  // One reservation for the whole table: each position writes its text
  // and at most 4 bytes around it, each row 2 more, the delimiter row 6
  // bytes a column.
  const std::size_t body_from = table.header_rows != 0 ? 1 : 0;
  std::size_t positions = cols;
  for (std::size_t r = body_from; r < nrows; ++r) positions += pad ? cols : std::min(rows[r].size, cols);
  out.reserve(out.size() + texts.size() + 4 * positions + 2 * nrows + 6 * cols + 4);

  if (body_from != 0) {
    write_row(out, texts, row_begin(0), row_end(0), rows[0].size, cols, true);
  } else {
    out += '|';
    append_copies(out, "  |", cols);
  }
  out += "\n|";
  append_copies(out, " --- |", cols);
  for (std::size_t r = body_from; r < nrows; ++r) {
    if (!st.output_room.fits(out.size())) return false;
    out += '\n';
    write_row(out, texts, row_begin(r), row_end(r), rows[r].size, cols, pad);
  }
  return true;
}

}  // namespace md

std::string render_table_cell(const std::vector<Block>& content, const RenderContext& ctx) {
  md::RenderState st(ctx);
  std::string out;
  md::render_table_cell(content, st, out);
  return out;
}

}  // namespace converter
