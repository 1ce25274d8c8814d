#pragma once
// A graphic frame's content: a table, an embedded object, a chart's data
// or a diagram's text.

#include <span>
#include <vector>

#include "formats/pptx/context.h"

namespace converter {

Result<void> pptx_table(std::span<const XmlNode> frame_children, PptxContext& ctx, std::vector<Block>& out);

}  // namespace converter
