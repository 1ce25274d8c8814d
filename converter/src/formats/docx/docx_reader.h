#pragma once
// Word (.docx, .docm) packages to the document model.

#include "convert.h"
#include "convert_error.h"
#include "model/document.h"
#include "shared/output_budget.h"
#include "xml/xml_node.h"

namespace converter {

// With a budget of its own, scaled by the input's size.
Result<Document> docx_parse(ByteView bytes);
Result<Document> docx_parse(ByteView bytes, OutputBudget& budget);

// The first w:body among the children of w:document.
const XmlNode* docx_find_body(const std::vector<XmlNode>& document_children);
XmlNode* docx_find_body(std::vector<XmlNode>& document_children);

}  // namespace converter
