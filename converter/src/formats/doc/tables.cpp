/*
 * Collects table content in DocTableState. doc_table_paragraph_end places each paragraph ending
 * inside a table into the current cell, closes the cell on a top-level 0x07 mark, and closes a row
 * on a row-end mark along with that row's table definition. doc_build_table then flushes any
 * unfinished cell and row and turns the rows into GridRows with edges and merge flags for
 * build_grid_table.
 */
#include "formats/doc/tables.h"

#include <utility>

#include "builders/grid_tables.h"
#include "model/inlines.h"

namespace converter {
namespace {

void cell_paragraph(DocTableState& table, const DocStyleSheet& styles, std::uint16_t istd,
                    std::vector<Inline> inlines) {
  const DocResolvedStyle& style = styles.at(istd);
  // Styled paragraphs go through the cell's grouper. Otherwise the pending group is flushed first
  // to keep order, and blank paragraphs are dropped.
  if (style.block_style != BlockStyle::None) {
    push_styled_paragraph(table.cell_group, style.block_style, std::move(inlines), table.cell_blocks);
    return;
  }
  flush_block_style(table.cell_group, table.cell_blocks);
  if (!inlines_blank(inlines)) table.cell_blocks.push_back(Paragraph{std::move(inlines)});
}

}  // namespace

void doc_table_paragraph_end(DocTableState& table, const DocStyleSheet& styles, std::uint32_t mark,
                             const DocParagraphProps& props, std::uint16_t istd, std::vector<Inline> inlines,
                             BlockStyleGrouper& body_group, std::vector<PendingListItem>& pending,
                             std::vector<Block>& blocks) {
  // Open body groups and pending list items are flushed so they land before the table.
  flush_block_style(body_group, blocks);
  flush_list_items(blocks, pending);
  // Paragraphs of nested tables, and marks other than 0x07, stay inside the current cell.
  const bool nested = (props.itap && *props.itap >= 2) || props.inner_cell == flag_on || props.inner_ttp == flag_on;
  if (nested || mark != 0x07) {
    cell_paragraph(table, styles, istd, std::move(inlines));
    return;
  }
  // A 0x07 with ttp on ends the row, not a cell. Empty rows are dropped, and each row keeps its
  // own table definition.
  if (props.ttp == flag_on) {
    flush_block_style(table.cell_group, table.cell_blocks);
    if (!table.row_cells.empty()) table.rows.push_back({std::exchange(table.row_cells, {}), props.table_def});
    return;
  }
  cell_paragraph(table, styles, istd, std::move(inlines));
  flush_block_style(table.cell_group, table.cell_blocks);
  table.row_cells.push_back(std::exchange(table.cell_blocks, {}));
}

Result<void> doc_build_table(DocTableState& table, std::vector<Block>& blocks) {
  // An unfinished last cell or row is closed here, and a row closed this way has no definition.
  if (!table.cell_blocks.empty()) table.row_cells.push_back(std::exchange(table.cell_blocks, {}));
  if (!table.row_cells.empty()) table.rows.push_back({std::exchange(table.row_cells, {}), nullptr});
  if (table.rows.empty()) return {};
  std::vector<DocTableRow> rows = std::exchange(table.rows, {});
  std::vector<GridRow> grid;
  grid.reserve(rows.size());
  for (DocTableRow& row : rows) {
    GridRow out;
    const DocTableDef* def = row.table_def.get();
    out.is_header = def && def->header;
    out.cells.reserve(row.cells.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      GridCell cell;
      cell.blocks = std::move(row.cells[i]);
      // The right edge comes from cell_edges[i + 1] when present, or else (i + 1) * 1000. Example:
      // the second cell without a definition gets 2000.
      if (def && i + 1 < def->cell_edges.size()) {
        cell.right_edge = def->cell_edges[i + 1];
      } else {
        cell.right_edge = static_cast<std::int64_t>(i + 1) * 1000;
      }
      if (def && i < def->cell_merges.size()) {
        const DocCellMerge& m = def->cell_merges[i];
        cell.hmerge_first = m.horizontal_first;
        cell.hmerge_continue = m.horizontal_merged;
        cell.vmerge_first = m.vertical_restart;
        cell.vmerge_continue = m.vertical_merged;
      }
      out.cells.push_back(std::move(cell));
    }
    grid.push_back(std::move(out));
  }
  TRY_ASSIGN(auto block, build_grid_table(std::move(grid)));
  // build_grid_table may return no block, in which case nothing is added.
  if (block) blocks.push_back(std::move(*block));
  return {};
}

}  // namespace converter
