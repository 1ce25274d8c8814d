#pragma once
// Size factors of Type3 fonts: the height of the glyph box in text space at
// font size 1, for the fonts drawn far larger or smaller than one unit.

#include <map>
#include <string>

#include "reader/pdf_object.h"

namespace morvath {

// Font resource name (as UTF-8 text) to factor; only finite positive factors
// outside 0.25 to 4 (inclusive) are kept, every other font has factor 1.
using Type3SizeScales = std::map<std::string, float>;

// `fonts`: font resource name (bytes) to font dictionary.
Type3SizeScales load_type3_font(const std::map<std::string, reader::PdfObject>& fonts);

}  // namespace morvath
