/*
 * Maps each name an internal link can reach to a slug in ctx.anchors. Body headings come first, in
 * order: a heading's own anchor and the bookmarks inside its text take that heading's slug. Then
 * each linked bookmark that no heading claimed gets its own slug and an emitted anchor. Both
 * passes share one SlugRegistry.
 */
#include "render/markdown/anchors.h"

#include <algorithm>

#include "render/markdown/slugs.h"
#include "render/markdown/walk.h"

namespace converter::md {

void assign_anchors(const DocumentIndex& index, RenderContext& ctx) {
  // Room for every heading and every linked bookmark, so neither table rehashes as it fills.
  const std::size_t linked = std::min(index.bookmarks.size(), index.internal_targets.size());
  SlugRegistry reg;
  reg.next_suffix.reserve(index.body_headings.size() + linked);
  ctx.anchors.reserve(index.body_headings.size() + linked);
  for (const Heading* h : index.body_headings) {
    const auto label = index.heading_labels.find(h);
    const std::string slug =
        heading_slug(reg, h->content, label == index.heading_labels.end() ? std::string_view() : label->second);
    // The first registration of a name wins.
    auto take = [&](std::string_view name) {
      if (const auto [it, fresh] = ctx.anchors.try_emplace(name); fresh) it->second.slug = slug;
    };
    if (h->anchor) take(*h->anchor);
    auto on_bookmark = [&](const Inline& in) {
      if (const auto* bm = std::get_if<Bookmark>(&in)) take(bm->name);
    };
    walk_inlines(h->content, on_bookmark);
  }
  if (index.internal_targets.empty()) return;
  for (const Bookmark* bm : index.bookmarks) {
    if (!index.internal_targets.contains(bm->name)) continue;
    const auto [it, fresh] = ctx.anchors.try_emplace(bm->name);
    // A name that a heading or an earlier bookmark already took keeps that slug.
    if (!fresh) continue;
    it->second.slug = unique_slug(reg, bookmark_slug(bm->name));
    it->second.emit_anchor = true;
  }
}

}  // namespace converter::md
