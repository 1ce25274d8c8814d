#pragma once
// Read-only walks over the document tree in writing order: parent before
// children, list items in turn, table cells row by row (covered slots hold
// nothing), quotes' blocks; links are descended. Bounded like the writer.

#include <vector>

#include "model/document.h"
#include "render/markdown/render_context.h"

namespace converter::md {

template <class OnInline>
void walk_inlines(const std::vector<Inline>& inlines, OnInline& on_inline, unsigned depth = 0) {
  if (depth >= max_render_depth) return;
  for (const Inline& in : inlines) {
    on_inline(in);
    if (const auto* link = std::get_if<Link>(&in)) walk_inlines(link->content, on_inline, depth + 1);
  }
}

template <class OnBlock, class OnInline>
void walk_blocks(const std::vector<Block>& blocks, OnBlock& on_block, OnInline& on_inline, unsigned depth = 0) {
  if (depth >= max_render_depth) return;
  for (const Block& b : blocks) {
    on_block(b);
    if (const auto* h = std::get_if<Heading>(&b)) {
      walk_inlines(h->content, on_inline, depth + 1);
    } else if (const auto* p = std::get_if<Paragraph>(&b)) {
      walk_inlines(p->content, on_inline, depth + 1);
    } else if (const auto* l = std::get_if<List>(&b)) {
      for (const ListItem& item : l->items) walk_blocks(item.blocks, on_block, on_inline, depth + 1);
    } else if (const auto* t = std::get_if<Table>(&b)) {
      for (const TableRow& row : t->rows)
        for (const TableCell& cell : row)
          if (!cell.covered) walk_blocks(cell.content, on_block, on_inline, depth + 1);
    } else if (const auto* q = std::get_if<Quote>(&b)) {
      walk_blocks(q->blocks, on_block, on_inline, depth + 1);
    }
  }
}

template <class OnInline>
void walk_all_inlines(const std::vector<Block>& blocks, OnInline& on_inline) {
  auto none = [](const Block&) {};
  walk_blocks(blocks, none, on_inline);
}

}  // namespace converter::md
