#pragma once
// A page's URI link annotations as Link items.

#include <cstdint>
#include <vector>

#include "content/text_showing.h"
#include "extract/text_item.h"
#include "reader/pdf_object.h"

namespace morvath {

// In /Annots order; a link needs a Rect of four numbers and an action with
// a URI string. The item spans the Rect as written (corners not reordered).
// With `budget`, each item is charged its text and URI before it is made:
// once one would not fit, no more are made and the budget is exhausted.
std::vector<TextItem> page_link_items(const reader::PdfObject& page, std::uint32_t page_number,
                                      content::ItemBudget* budget = nullptr);

}  // namespace morvath
