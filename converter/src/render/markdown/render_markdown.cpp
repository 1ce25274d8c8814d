#include "render/markdown/render_markdown.h"

#include "render/markdown/anchors.h"
#include "render/markdown/blocks.h"
#include "render/markdown/footnotes.h"
#include "render/markdown/render_context.h"
#include "render/markdown/walk.h"

namespace converter {

namespace {

// A close guess of the output size, so the text grows without copies.
std::size_t estimate_size(const Document& doc) {
  std::size_t n = 0;
  auto on_block = [&](const Block& b) {
    n += 4;
    if (const auto* c = std::get_if<Code>(&b)) n += c->text.size() + 8;
    if (const auto* m = std::get_if<DisplayMath>(&b)) n += m->latex.size() + 6;
  };
  auto on_inline = [&](const Inline& in) {
    if (const auto* t = std::get_if<Text>(&in))
      n += t->text.size();
    else if (const auto* l = std::get_if<Link>(&in))
      n += l->target.value.size() + 4;
    else
      n += 8;
  };
  md::walk_blocks(doc.blocks, on_block, on_inline);
  return n + n / 8 + 16;
}

}  // namespace

std::string render_markdown(const Document& doc) {
  RenderContext ctx;
  const md::FootnoteContent content = md::footnote_content(doc.footnotes);
  const std::vector<std::string_view> order = md::footnote_order(doc, content);
  for (std::size_t k = 0; k < order.size(); ++k) ctx.footnote_numbers.emplace(order[k], k + 1);
  md::assign_anchors(doc, ctx);

  md::RenderState st(ctx);
  std::string out;
  out.reserve(estimate_size(doc));
  bool any = md::render_blocks_joined(doc.blocks, st, out);
  md::write_footnote_definitions(doc, st, out, any);
  if (!out.empty()) out += '\n';
  return out;
}

}  // namespace converter
