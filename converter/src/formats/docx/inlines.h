#pragma once
// The inline content of WordprocessingML paragraphs and runs.

#include "convert_error.h"
#include "formats/docx/inline_builder.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Walks the element's children as paragraph content into the builder.
Result<void> docx_paragraph_inlines(DocxInlineBuilder& builder, const XmlNode& element);

// Walks one w:r with its settled flags.
Result<void> docx_run_inlines(DocxInlineBuilder& builder, const XmlNode& run, TextFlags flags);

// The flags of a w:r from its w:rPr, its character style and the
// paragraph's base flags.
Result<TextFlags> docx_run_flags(const DocxInlineBuilder& builder, const XmlNode& run);

}  // namespace converter
