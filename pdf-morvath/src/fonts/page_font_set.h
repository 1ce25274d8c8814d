#pragma once
// The fonts a page's resources name: its own first, then inherited ones.

#include <cstddef>

#include "fonts/font_set.h"
#include "reader/qpdf_document.h"

namespace morvath {

// The fonts of one Font dictionary whose values are dictionaries (given
// directly or by reference).
void add_font_entries(const reader::PdfObject& font_dict, FontSet& set);

// A name of the page's own resources hides the same name inherited.
FontSet page_font_set(const reader::QpdfDocument& document, std::size_t page_index);

}  // namespace morvath
