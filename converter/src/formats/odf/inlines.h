#pragma once
// The content of paragraphs and headings: text, spaces, tabs, breaks,
// spans, links, notes, bookmarks and frames.

#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "model/inlines.h"
#include "containers/xml/xml_node.h"

namespace converter {

// A paragraph's inlines, and the blocks that arise inside it (text boxes).
struct OdfParagraph {
  std::vector<Inline> inlines;
  std::vector<Block> blocks;
};

// Reads a text:p or text:h with the flags of its paragraph style.
Result<OdfParagraph> odf_paragraph(const XmlNode& element, OdfContext& context);
// The same, appending to `para`; on an error `para` holds a partial result.
Result<void> odf_paragraph_into(const XmlNode& element, OdfContext& context, OdfParagraph& para);

// Appends the inlines of the element's children under the given flags;
// text-box content goes to `blocks`, note bodies to the context's notes.
Result<void> odf_inlines(const XmlNode& element, OdfContext& context, TextFlags flags, std::vector<Inline>& inlines,
                         std::vector<Block>& blocks);

}  // namespace converter
