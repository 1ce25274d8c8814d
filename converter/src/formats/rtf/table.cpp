// RTF tables: rows of \intbl paragraphs, cells ended by \cell or \nestcell,
// rows by \row or \nestrow, nested tables placed in the cell above them.
#include <utility>

#include "formats/rtf/interpreter.h"

namespace converter {

RtfTableBuilder& rtf_table_builder(RtfTableStack& stack, std::size_t d) {
  if (d == 0) d = 1;
  while (stack.builders.size() < d) {
    stack.builders.emplace_back();
    stack.cell_blocks.emplace_back();
    stack.cell_groups.emplace_back();
  }
  return stack.builders[d - 1];
}

void rtf_add_cell_cellx(RtfTableStack& stack, std::size_t d, std::int64_t value) {
  RtfTableBuilder& b = rtf_table_builder(stack, d);
  b.cell_defs.emplace_back(value, b.pending_merge);
  b.pending_merge = {};
}

void rtf_add_cell_paragraph(RtfTableStack& stack, std::size_t d, BlockStyle style, std::vector<Inline> runs) {
  rtf_table_builder(stack, d);
  std::vector<Block>& blocks = stack.cell_blocks[d - 1];
  BlockStyleGrouper& group = stack.cell_groups[d - 1];
  if (style != BlockStyle::None) {
    push_styled_paragraph(group, style, std::move(runs), blocks);
    return;
  }
  flush_block_style(group, blocks);
  if (!inlines_blank(runs)) blocks.push_back(Paragraph{std::move(runs)});
}

Result<void> rtf_finish_cell(RtfInterpreter& st, std::size_t d) {
  std::vector<Inline> runs = rtf_take_runs(st);
  st.list_text.reset();
  st.display_math = false;
  rtf_add_cell_paragraph(st.table_stack, d, st.group.block_style, std::move(runs));
  RtfTableStack& ts = st.table_stack;
  flush_block_style(ts.cell_groups[d - 1], ts.cell_blocks[d - 1]);
  TRY(rtf_finish_nested_table(ts, d + 1));
  GridCell cell;
  cell.blocks = std::exchange(ts.cell_blocks[d - 1], {});
  RtfTableBuilder& b = ts.builders[d - 1];
  if (b.next_def < b.cell_defs.size()) {
    const auto& [edge, merge] = b.cell_defs[b.next_def];
    cell.right_edge = edge;
    cell.hmerge_first = merge.hmerge_first;
    cell.hmerge_continue = merge.hmerge_continue;
    cell.vmerge_first = merge.vmerge_first;
    cell.vmerge_continue = merge.vmerge_continue;
  }
  ++b.next_def;
  b.cells.push_back(std::move(cell));
  return {};
}

Result<void> rtf_finish_row(RtfInterpreter& st, std::size_t d) {
  RtfTableStack& ts = st.table_stack;
  rtf_table_builder(ts, d);
  flush_block_style(ts.cell_groups[d - 1], ts.cell_blocks[d - 1]);
  if (!ts.cell_blocks[d - 1].empty() || !inlines_blank(st.runs)) TRY(rtf_finish_cell(st, d));
  RtfTableBuilder& b = ts.builders[d - 1];
  std::vector<GridCell> cells = std::exchange(b.cells, {});
  b.next_def = 0;
  if (!cells.empty()) b.rows.push_back(GridRow{std::move(cells), b.header});
  return {};
}

Result<std::optional<Block>> rtf_finish_table(RtfTableStack& stack, std::size_t d) {
  if (d == 0 || d > stack.builders.size() || stack.builders[d - 1].rows.empty()) return std::optional<Block>{};
  std::vector<GridRow> rows = std::exchange(stack.builders[d - 1], RtfTableBuilder{}).rows;
  return build_grid_table(std::move(rows));
}

Result<void> rtf_finish_nested_table(RtfTableStack& stack, std::size_t d) {
  if (d < 2) return {};
  TRY_ASSIGN(auto table, rtf_finish_table(stack, d));
  if (!table) return {};
  flush_block_style(stack.cell_groups[d - 2], stack.cell_blocks[d - 2]);
  stack.cell_blocks[d - 2].push_back(std::move(*table));
  return {};
}

Result<void> rtf_finish_top_table(RtfInterpreter& st) {
  TRY_ASSIGN(auto table, rtf_finish_table(st.table_stack, 1));
  if (!table) return {};
  flush_block_style(st.grouper, st.blocks);
  flush_list_items(st.blocks, st.list_items);
  st.blocks.push_back(std::move(*table));
  return {};
}

Result<void> rtf_finish_open_tables(RtfInterpreter& st) {
  RtfTableStack& ts = st.table_stack;
  // One depth at a time: a nested table lands in the cell above it, which
  // then becomes a row of its own table before that table is placed in turn.
  for (std::size_t d = ts.builders.size(); d >= 1; --d) {
    if (!ts.cell_blocks[d - 1].empty() || !ts.builders[d - 1].cells.empty()) TRY(rtf_finish_row(st, d));
    if (d >= 2) TRY(rtf_finish_nested_table(ts, d));
  }
  return rtf_finish_top_table(st);
}

}  // namespace converter
