#include "render/markdown/text_table.h"

#include <algorithm>
#include <limits>

#include "render/markdown/table.h"
#include "render/markdown/table_lines.h"

namespace converter {
namespace {

// The texts of one row's cells, rendered, with the records of the cells
// that write text.
struct RowScratch {
  std::string texts;
  std::vector<md::CellText> cells;
  std::size_t keep_end = 0;

  void render(const std::vector<std::string_view>& row, md::RenderState& st) {
    texts.clear();
    cells.clear();
    keep_end = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const std::size_t off = texts.size();
      md::render_text_cell(row[k], st, texts);
      const std::size_t len = texts.size() - off;
      if (len == 0) continue;
      cells.push_back(md::CellText{
          k, off, static_cast<std::uint32_t>(std::min<std::size_t>(len, std::numeric_limits<std::uint32_t>::max()))});
      keep_end = k + 1;
    }
  }
};

}  // namespace

Result<std::string> render_text_table_markdown(TextTableRows& rows, std::size_t header_rows, OutputBudget& budget) {
  RenderContext ctx;
  md::RenderState st(ctx);
  st.output_room.set(budget.remaining());
  std::string out;
  std::vector<std::string_view> cells;
  RowScratch scratch;

  // First pass: the layout, from each row's rendered texts, kept only
  // while they are measured.
  md::TableMeasure measure;
  std::uint64_t text_bytes = 0;
  rows.rewind();
  while (rows.next(cells)) {
    scratch.render(cells, st);
    text_bytes += scratch.texts.size();
    if (!st.output_room.fits(text_bytes)) break;
    measure.add_row(cells.size(), scratch.keep_end, scratch.texts.size());
  }
  const auto layout = st.output_room.full() ? std::nullopt : measure.layout(header_rows);
  if (layout) {
    // Second pass: the rows rendered again, one at a time, into the lines.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(layout->reserve + 1, budget.remaining())));
    rows.rewind();
    const bool written = md::write_table_lines(*layout, st, out, [&](std::size_t) {
      rows.next(cells);
      scratch.render(cells, st);
      return md::RowCells{&scratch.texts, scratch.cells.data(), scratch.cells.data() + scratch.cells.size(),
                          cells.size()};
    });
    if (!written) out.clear();
  }
  if (!out.empty()) out += '\n';
  TRY(budget.charge(st.output_room.full() ? st.output_room.wanted() : out.size(), "Markdown"));
  return out;
}

}  // namespace converter
