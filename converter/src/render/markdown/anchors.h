#pragma once
// Which names internal links can reach, and under which slug: heading
// anchors and the bookmarks inside headings take the heading's slug; other
// linked bookmarks get a slug of their own and an <a id> where they stand.

#include "model/document.h"
#include "render/markdown/document_index.h"
#include "render/markdown/render_context.h"

namespace converter::md {

void assign_anchors(const DocumentIndex& index, RenderContext& ctx);

}  // namespace converter::md
