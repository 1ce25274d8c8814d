#pragma once
// The three document bodies: text, spreadsheet and presentation.

#include <span>
#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The blocks of a text container's element children, with quote and code
// paragraphs grouped. Also used for sections, cells, note bodies, text boxes.
Result<std::vector<Block>> odf_text_blocks(const XmlNode& container, OdfContext& context);
// The same, appending to `out`; on an error `out` holds a partial result
// that the caller drops.
Result<void> odf_text_blocks_into(const XmlNode& container, OdfContext& context, std::vector<Block>& out);

// Every sheet's table, each after a level-2 heading with the sheet name when
// there are two or more sheets. The sheets' rows are freed as they are read.
Result<std::vector<Block>> odf_spreadsheet_blocks(std::span<XmlNode> children, OdfContext& context);

// Page by page: titles, body, then the speaker notes as one quote.
Result<std::vector<Block>> odf_presentation_blocks(std::span<const XmlNode> children, OdfContext& context);

}  // namespace converter
