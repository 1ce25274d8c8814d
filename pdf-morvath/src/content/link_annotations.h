#pragma once
// A page's URI link annotations as Link items.

#include <cstdint>
#include <vector>

#include "extract/text_item.h"
#include "reader/pdf_object.h"

namespace morvath {

// In /Annots order; a link needs a Rect of four numbers and an action with
// a URI string. The item spans the Rect as written (corners not reordered).
std::vector<TextItem> page_link_items(const reader::PdfObject& page, std::uint32_t page_number);

}  // namespace morvath
