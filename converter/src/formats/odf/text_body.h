#pragma once
// One element of a text container (paragraph, heading, list, table,
// section, index) to blocks.

#include <string_view>
#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "builders/block_style.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Appends the element's blocks; quote and code paragraphs go through the
// caller's grouper so that neighbours merge.
Result<void> odf_text_element(const XmlNode& element, OdfContext& context, std::vector<Block>& blocks,
                              BlockStyleGrouper& grouper);

// text:outline-level: 0 to 255 with one optional "+", else 1.
std::uint8_t odf_heading_level(const XmlNode& heading);

}  // namespace converter
