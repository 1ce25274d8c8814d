#pragma once
// Glyph names from the charset of the 'CFF ' table of an OpenType program
// with CFF outlines, read by FreeType. Callers pass only programs the sfnt
// reader accepted as "OTTO": FreeType would also open bare CFF and Type 1
// programs, and its own glyph count is not ours.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace morvath::fontfile {

// One entry per glyph id below `glyph_count`; an empty entry where the
// charset names nothing. Empty when FreeType does not read the program as
// CFF or finds no glyph names in it (CID-keyed fonts have none).
std::vector<std::string> cff_charset_glyph_names(kolvex::ByteView program, std::uint32_t glyph_count);

}  // namespace morvath::fontfile
