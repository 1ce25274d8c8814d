#pragma once
// Word (.docx, .docm) packages to the document model.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

Result<Document> read_docx(ByteView bytes);

// The first w:body among the children of w:document.
const XmlNode* docx_find_body(const std::vector<XmlNode>& document_children);
XmlNode* docx_find_body(std::vector<XmlNode>& document_children);

}  // namespace converter
