#pragma once
// Size factors of Type3 fonts: the height of the glyph box in text space at
// font size 1, for the fonts drawn far larger or smaller than one unit.

#include <map>
#include <string>

#include "fonts/font_set.h"

namespace morvath {

// Font resource name (as UTF-8 text) to factor; only finite positive factors
// outside 0.25 to 4 (inclusive) are kept, every other font has factor 1.
using Type3SizeScales = std::map<std::string, float>;

Type3SizeScales load_type3_font(const FontSet& fonts);

}  // namespace morvath
