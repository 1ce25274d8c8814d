/*
 * Writes a table by rendering every cell as one line of text and handing the rows to
 * write_table_lines. A cell's blocks are flattened into pieces on a PieceSink: headings become
 * bold text, paragraphs their inline text, list items labelled pieces, nested table rows ' /
 * '-joined cells, quotes their inner blocks, and code and display math inline spans. A piece that
 * writes nothing is rolled back. finish_cell_text then trims each line and joins the nonblank ones
 * with <br>. render_table keeps all cell text in one shared buffer, records offsets, and sizes the
 * layout through TableMeasure.
 */
#include "render/markdown/table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/numeric.h"
#include "conversion_limits.h"
#include "render/markdown/blocks.h"
#include "render/markdown/chars.h"
#include "render/markdown/inlines.h"
#include "render/markdown/table_lines.h"
#include "model/list_numbers.h"

namespace converter {

namespace md {

namespace {

// The text between the ** is trimmed, so the delimiters touch text and are not left beside white
// space. A heading with blank text is rolled back, its opening ** included.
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
  // The regions overlap, hence memmove; this shifts the trimmed text down to q before the closing
  // ** is added.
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
    // An explicit label is escaped and written as it is. Otherwise bullets get '•', and numbered
    // styles get the marker for start + k, which saturates rather than wraps at the top of its
    // range.
    if (item.label) {
      escape_list_label(*item.label, InlineMode::Cell, st, buf);
      buf += ' ';
    } else if (list.style == ListStyle::Bullet) {
      buf += "\u2022 ";
    } else {
      append_list_marker_label(buf, list.style, kolvex::saturating_add(list.start, k));
      buf += ' ';
    }
    // A sink over the same buffer with ' ' in place of '<br>' joins one item's blocks. An item
    // whose blocks wrote nothing is rolled back, marker included.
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
      // The separator is written before a covered cell is skipped, so [A, covered, B] gives "A /
      // / B". A row in which no cell wrote text is rolled back.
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

}  // namespace

void flatten_cell_block(const Block& block, RenderState& st, PieceSink& sink) {
  // Each nested block takes one level of depth; past max_render_depth the block and everything in
  // it are skipped.
  DepthGuard guard(st);
  if (!guard.ok()) return;
  // The variant index picks the block kind; kinds at indexes not listed write nothing.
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
      // Code is trimmed and written as one code span. Blank code writes no piece, so there is
      // nothing to roll back.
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

namespace {

// Trims the cell text written from q on: each line trimmed, blank lines
// dropped, the others joined by <br>.
void finish_cell_text(std::size_t q, RenderState& st, std::string& out) {
  const std::string_view region = std::string_view(out).substr(q);
  if (region.find('\n') == std::string_view::npos) {
    // One line: trimming is all there is to do.
    const std::string_view t = trim_white_space(region);
    // The move is needed only when leading white space was trimmed, and the regions overlap.
    if (t.data() != region.data()) std::memmove(out.data() + q, t.data(), t.size());
    out.resize(q + t.size());
    return;
  }
  // With several lines, the region is copied out first, because rewriting out in place would
  // overwrite lines not yet read. Example: "a \n\n b" becomes "a<br>b".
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

}  // namespace

void render_table_cell(const std::vector<Block>& content, RenderState& st, std::string& out) {
  const std::size_t q = out.size();
  PieceSink sink{out, "<br>"};
  for (const Block& b : content) flatten_cell_block(b, st, sink);
  // Trimming runs over everything the blocks wrote from q on, after all of them are flattened.
  finish_cell_text(q, st, out);
}

void render_text_cell(std::string_view text, RenderState& st, std::string& out) {
  // A paragraph that writes only white space is left out, and trimming
  // leaves nothing of it either.
  const std::size_t q = out.size();
  render_plain_text(text, InlineMode::Cell, false, out);
  finish_cell_text(q, st, out);
}

bool render_table(const Table& table, RenderState& st, std::string& out) {
  // A table with no rows writes nothing and returns false.
  if (table.rows.empty()) return false;
  BufferLease text_lease(st);
  std::string& texts = text_lease.get();
  std::vector<CellText> cells;  // only cells with text: empty positions cost no record
  std::vector<std::size_t> row_first;  // index of each row's first CellText, and the end
  row_first.reserve(table.rows.size() + 1);
  TableMeasure measure;
  for (const TableRow& row : table.rows) {
    // Room is checked before each row, so at most one row is rendered past it. Once the room is
    // full, the table is abandoned.
    if (!st.output_room.fits(texts.size())) return false;
    row_first.push_back(cells.size());
    const std::size_t row_text_from = texts.size();
    // One past the last covered cell or cell with text; it goes to the measure together with the
    // row's full width.
    std::size_t keep_end = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const TableCell& cell = row[k];
      if (cell.covered) {
        keep_end = k + 1;
        continue;
      }
      // Cells with no blocks are skipped without rendering, and cells that render nothing still
      // get no record.
      if (cell.content.empty()) continue;
      const std::size_t off = texts.size();
      render_table_cell(cell.content, st, texts);
      const std::size_t len = texts.size() - off;
      if (len == 0) continue;
      // A cell text beyond 4 GiB cannot come from a reader; keep the
      // record small and cut it rather than wrap.
      cells.push_back(CellText{k, off,
                               static_cast<std::uint32_t>(std::min<std::size_t>(len, std::numeric_limits<std::uint32_t>::max()))});
      keep_end = k + 1;
    }
    measure.add_row(row.size(), keep_end, texts.size() - row_text_from);
  }
  // A closing entry marks the end, so row r's cells are those from row_first[r] up to row_first[r
  // + 1].
  row_first.push_back(cells.size());
  const auto layout = measure.layout(table.header_rows);
  // Without a layout the table is not written and false is returned.
  if (!layout) return false;
  out.reserve(out.size() + layout->reserve);
  // Each row is built by index when write_table_lines asks for it, as its slice of the cell
  // records over the shared text buffer.
  return write_table_lines(*layout, st, out, [&](std::size_t r) {
    return RowCells{&texts, cells.data() + row_first[r], cells.data() + row_first[r + 1], table.rows[r].size()};
  });
}

}  // namespace md

// Renders one cell outside a full render. It uses a fresh RenderState over ctx, so buffers and
// depth start anew, and the output room keeps its default of no limit.
std::string render_table_cell(const std::vector<Block>& content, const RenderContext& ctx) {
  md::RenderState st(ctx);
  std::string out;
  md::render_table_cell(content, st, out);
  return out;
}

}  // namespace converter
