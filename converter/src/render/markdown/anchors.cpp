#include "render/markdown/anchors.h"

#include <unordered_set>

#include "render/markdown/slugs.h"
#include "render/markdown/walk.h"

namespace converter::md {

namespace {

void register_anchor(RenderContext& ctx, std::string_view name, const std::string& slug) {
  ctx.anchors.try_emplace(name, AnchorEntry{slug, false});
}

}  // namespace

void assign_anchors(const Document& doc, RenderContext& ctx) {
  std::unordered_set<std::string_view> targets;
  auto collect_targets = [&](const Inline& in) {
    if (const auto* l = std::get_if<Link>(&in); l && l->target.kind == LinkTarget::Kind::Internal)
      targets.insert(l->target.value);
  };
  walk_all_inlines(doc.blocks, collect_targets);
  for (const Footnote& fn : doc.footnotes) walk_all_inlines(fn.blocks, collect_targets);

  SlugRegistry reg;
  auto on_block = [&](const Block& b) {
    const auto* h = std::get_if<Heading>(&b);
    if (!h) return;
    const std::string slug = heading_slug(reg, h->content);
    if (h->anchor) register_anchor(ctx, *h->anchor, slug);
    auto on_bookmark = [&](const Inline& in) {
      if (const auto* bm = std::get_if<Bookmark>(&in)) register_anchor(ctx, bm->name, slug);
    };
    walk_inlines(h->content, on_bookmark);
  };
  auto no_inline = [](const Inline&) {};
  walk_blocks(doc.blocks, on_block, no_inline);

  if (targets.empty()) return;
  auto on_bookmark = [&](const Inline& in) {
    const auto* bm = std::get_if<Bookmark>(&in);
    if (!bm || !targets.contains(bm->name) || ctx.anchors.contains(bm->name)) return;
    ctx.anchors.emplace(bm->name, AnchorEntry{unique_slug(reg, bookmark_slug(bm->name)), true});
  };
  walk_all_inlines(doc.blocks, on_bookmark);
  for (const Footnote& fn : doc.footnotes) walk_all_inlines(fn.blocks, on_bookmark);
}

}  // namespace converter::md
