#pragma once
// A slide's shape tree in drawing order: text shapes, title headings,
// pictures, groups, graphic frames and markup-compatibility choices.

#include <vector>

#include "formats/pptx/context.h"

namespace converter {

// Appends the blocks of the container's children (a p:spTree, a p:grpSp or
// a chosen mc:AlternateContent branch), groups and branches in place.
Result<void> pptx_walk_shapes(const XmlNode& container, PptxContext& ctx, std::vector<Block>& out);

}  // namespace converter
