/*
 * Builds a DocumentIndex in one walk over the body blocks and then over each footnote's blocks.
 * in_body turns false between the two, so headings, list-item heading labels and footnote
 * references come only from the body, while internal link targets and bookmarks come from both.
 * The same walk sums a rough output size in n.
 */
#include "render/markdown/document_index.h"

#include "render/markdown/blocks.h"
#include "render/markdown/walk.h"

namespace converter::md {

DocumentIndex index_document(const Document& doc) {
  DocumentIndex ix;
  std::size_t n = 0;
  bool in_body = true;
  auto on_block = [&](const Block& b) {
    n += 4;
    if (const auto* h = std::get_if<Heading>(&b)) {
      if (in_body) ix.body_headings.push_back(h);
    } else if (const auto* l = std::get_if<List>(&b)) {
      if (!in_body) return;
      std::string label;
      for (std::size_t k = 0; k < l->items.size(); ++k) {
        // item_heading_label clears label before writing, so the moved-from string is reused for
        // the next item.
        if (item_heading_label(*l, k, label))
          ix.heading_labels.emplace(&std::get<Heading>(l->items[k].blocks.front()), std::move(label));
      }
    } else if (const auto* c = std::get_if<Code>(&b)) {
      n += c->text.size() + 8;
    } else if (const auto* m = std::get_if<DisplayMath>(&b)) {
      n += m->latex.size() + 6;
    }
  };
  auto on_inline = [&](const Inline& in) {
    switch (in.index()) {
      case 0:
        n += std::get<Text>(in).text.size();
        break;
      case 1: {
        const Link& l = std::get<Link>(in);
        n += l.target.value.size() + 4;
        if (l.target.kind == LinkTarget::Kind::Internal) ix.internal_targets.insert(l.target.value);
        break;
      }
      case 3:
        ix.bookmarks.push_back(&std::get<Bookmark>(in));
        break;
      case 4:
        n += 8;
        if (in_body) ix.body_footnote_refs.push_back(std::get<FootnoteRef>(in).id);
        break;
      default:
        n += 8;
        break;
    }
  };
  walk_blocks(doc.blocks, on_block, on_inline);
  in_body = false;
  for (const Footnote& fn : doc.footnotes) walk_blocks(fn.blocks, on_block, on_inline);
  // Adds an eighth plus 16 bytes: an n of 800 gives 800 + 100 + 16 = 916.
  ix.size_estimate = n + n / 8 + 16;
  return ix;
}

}  // namespace converter::md
