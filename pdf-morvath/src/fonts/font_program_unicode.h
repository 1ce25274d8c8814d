#pragma once
// The byte-level half of the composite font mappability test: whether an
// embedded font program (its decoded stream content) carries a Unicode cmap
// that maps at least one code.

#include "base/bytes.h"

namespace morvath {

// False when the bytes do not parse as a TrueType/OpenType program with a
// cmap table. Qualifying subtables: platform 0; platform 3 with encoding 0
// or 1; platform 3 encoding 10 in format 12 or 13; never formats 8 and 14.
bool font_program_maps_unicode(kolvex::ByteView program);

}  // namespace morvath
