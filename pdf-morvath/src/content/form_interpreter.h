#pragma once
// Form XObjects drawn by a page: a reduced interpreter that follows the text
// state, the matrices with q/Q, whether the fill is white (white text is
// dropped) and Do, down to a fixed depth, on the page's shared budget.

#include <cstdint>
#include <vector>

#include "content/content_geometry.h"
#include "content/text_showing.h"
#include "extract/text_item.h"
#include "reader/pdf_object.h"

namespace morvath::content {

inline constexpr std::uint8_t max_form_depth = 5;

// The items the form `form_id` shows, and those of the forms it draws in
// place of their Do, under `caller_ctm`. Never fails: a broken form yields
// fewer items. A form drawn again on the same page reuses its parse.
std::vector<TextItem> interpret_form_xobject(const PageRun& run, reader::ObjectId form_id, const Matrix& caller_ctm,
                                             std::uint8_t depth);

}  // namespace morvath::content
