/*
 * Builds the document-wide context, then writes the body blocks and the footnote definitions into
 * one string that is charged to the output budget. Footnotes are numbered from 1 in the order
 * footnote_order returns. Anchors are assigned before any block is written, because the writers
 * read both from the context.
 */
#include "render/markdown/render_markdown.h"

#include <algorithm>

#include "render/markdown/anchors.h"
#include "render/markdown/blocks.h"
#include "render/markdown/document_index.h"
#include "render/markdown/footnotes.h"
#include "render/markdown/render_context.h"
#include "render/markdown/output_buffer.h"

namespace converter {

std::string render_markdown(const Document& doc) {
  OutputBudget budget(OutputBudget::unlimited);
  // An unlimited budget is expected never to refuse a charge, so the result is dereferenced
  // without a check.
  return *render_markdown(doc, budget);
}

Result<std::string> render_markdown(const Document& doc, OutputBudget& budget) {
  RenderContext ctx;
  md::DocumentIndex index = md::index_document(doc);
  const md::FootnoteContent content = md::footnote_content(doc.footnotes);
  const std::vector<std::string_view> order =
      md::footnote_order(doc, content, std::move(index.body_footnote_refs));
  ctx.footnote_numbers.reserve(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) ctx.footnote_numbers.emplace(order[k], k + 1);
  md::assign_anchors(index, ctx);

  md::RenderState st(ctx);
  st.output_room.set(budget.remaining());
  std::string out;
  // The index's size estimate is capped by what the budget has left, so a large estimate cannot
  // reserve past the budget.
  md::reserve_output(out, static_cast<std::size_t>(std::min<std::uint64_t>(index.size_estimate, budget.remaining())));
  bool any = md::render_blocks_joined(doc.blocks, st, out);
  md::write_footnote_definitions(doc, st, out, any);
  if (!out.empty()) out += '\n';
  // Once a buffer outgrew the room, the writer stopped early. The size that did not fit is charged
  // instead of the shorter partial text, so that the charge reports the overrun.
  TRY(budget.charge(st.output_room.full() ? st.output_room.wanted() : out.size(), "Markdown"));
  return out;
}

}  // namespace converter
