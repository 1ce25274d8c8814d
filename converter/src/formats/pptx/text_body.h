#pragma once
// DrawingML text bodies: paragraphs, bulleted and numbered items, display
// math, and the runs of a paragraph.

#include <span>
#include <vector>

#include "formats/pptx/context.h"

namespace converter {

// The level (lvl, not capped) and the effective style of one a:p.
struct PptxParagraphStyle {
  std::uint64_t level = 0;
  PptxLevelStyle style;
};
PptxParagraphStyle pptx_paragraph_style(const XmlNode& paragraph, const PptxContext& ctx,
                                        const PptxPlaceholderKey* key, const PptxListStyle& body_levels);

// Appends the blocks of a text body's children. Never fails.
void pptx_text_body(std::span<const XmlNode> children, PptxContext& ctx, const PptxPlaceholderKey* key,
                    std::vector<Block>& out);

// The inlines of an a:p's children.
std::vector<Inline> pptx_run_inlines(std::span<const XmlNode> children, const PptxContext& ctx,
                                     const TextFlags& defaults);

// Unset flags read as off.
TextFlags pptx_default_flags(const PptxLevelStyle& style);

}  // namespace converter
