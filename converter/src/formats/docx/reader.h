#pragma once
// Word (.docx, .docm) packages to the document model.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"
#include "model/output_budget.h"

namespace converter {

// With a budget of its own, scaled by the input's size.
Result<Document> read_docx(ByteView bytes);
Result<Document> read_docx(ByteView bytes, OutputBudget& budget);

// The first w:body among the children of w:document.
const XmlNode* docx_find_body(const std::vector<XmlNode>& document_children);
XmlNode* docx_find_body(std::vector<XmlNode>& document_children);

}  // namespace converter
