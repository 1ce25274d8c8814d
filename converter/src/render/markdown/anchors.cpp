#include "render/markdown/anchors.h"

#include "render/markdown/slugs.h"
#include "render/markdown/walk.h"

namespace converter::md {

void assign_anchors(const DocumentIndex& index, RenderContext& ctx) {
  SlugRegistry reg;
  for (const Heading* h : index.body_headings) {
    const std::string slug = heading_slug(reg, h->content);
    // The first registration of a name wins.
    if (h->anchor) ctx.anchors.try_emplace(*h->anchor, AnchorEntry{slug, false});
    auto on_bookmark = [&](const Inline& in) {
      if (const auto* bm = std::get_if<Bookmark>(&in)) ctx.anchors.try_emplace(bm->name, AnchorEntry{slug, false});
    };
    walk_inlines(h->content, on_bookmark);
  }
  if (index.internal_targets.empty()) return;
  for (const Bookmark* bm : index.bookmarks) {
    if (!index.internal_targets.contains(bm->name) || ctx.anchors.contains(bm->name)) continue;
    ctx.anchors.emplace(bm->name, AnchorEntry{unique_slug(reg, bookmark_slug(bm->name)), true});
  }
}

}  // namespace converter::md
