#pragma once
// Drawing content: presentation pages, frames (pictures, formulas, text
// boxes) and embedded formula objects.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The three destinations of a page's content.
struct OdfPageBlocks {
  std::vector<Block> title;
  std::vector<Block> body;
  std::vector<Block> notes;
};

// Converts the shapes of a draw:page (or a draw:g group) in document order.
Result<void> odf_draw_page(const XmlNode& node, OdfContext& context, OdfPageBlocks& page);

// A drawing shape that may carry paragraphs of its own (rectangle, custom
// shape, ...), as opposed to frames, groups and other drawing elements.
bool odf_is_text_shape(const XmlNode& node);

// The paragraphs and lists of a text shape, appended to `blocks`; nothing
// for a shape without them.
Result<void> odf_shape_text(const XmlNode& shape, OdfContext& context, std::vector<Block>& blocks);

// The paragraphs of a title frame as at most one level-2 heading.
void odf_title_headings(std::vector<Block> blocks, std::vector<Block>& title);

// A frame used inline: a text box's blocks, else a formula, else a picture.
Result<void> odf_frame(const XmlNode& frame, OdfContext& context, std::vector<Inline>& inlines,
                       std::vector<Block>& blocks);

// The LaTeX of a draw:object holding a formula, inline or as a sub-document.
Result<std::optional<std::string>> odf_formula_object(OdfContext& context, const XmlNode& object);

// The LaTeX of a math element's children, or nothing when it is empty.
std::optional<std::string> mathml_children_to_latex(std::span<const XmlNode> children);

}  // namespace converter
