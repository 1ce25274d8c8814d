#pragma once
// Emphasis of named styles through their parent chains, and the quote or
// code class of paragraph styles.

#include <span>
#include <string_view>

#include "convert_error.h"
#include "formats/odf/styles.h"
#include "builders/block_style.h"
#include "model/inlines.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Bold, italic and strike of the first style:text-properties child; code is
// always unset, and so is everything without such a child.
TextFlags odf_text_properties(std::span<const XmlNode> children);

// The flags of a style of that family after its parents and the family's
// default style. Malformed "style inheritance cycle at ..." for a cycle.
Result<TextFlags> odf_resolve_text_style(const OdfStyles& styles, std::string_view family, std::string_view name);

// The element's text:style-name (empty when absent) as a paragraph style.
Result<TextFlags> odf_paragraph_style_flags(const XmlNode& element, const OdfStyles& styles);

// Quote, Code or None: the nearest style of the chain whose own name says
// quote or code decides. Never fails.
BlockStyle odf_paragraph_kind(const OdfStyles& styles, std::string_view name);

}  // namespace converter
