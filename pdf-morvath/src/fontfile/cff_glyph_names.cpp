/*
 * Opens the program with FreeType and names glyph ids 0 up to glyph_count from the CFF charset.
 * The result is empty unless FreeType reads the program as CFF with glyph names. Otherwise it has
 * exactly glyph_count entries, and any id FreeType cannot name is left empty.
 */
#include "fontfile/cff_glyph_names.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstring>
#include <string_view>

#include "fontfile/freetype_face.h"

namespace morvath::fontfile {

std::vector<std::string> cff_charset_glyph_names(kolvex::ByteView program, std::uint32_t glyph_count) {
  std::vector<std::string> names;
  const FreetypeFace face(program);
  FT_Face f = face.get();
  if (f == nullptr || !FT_HAS_GLYPH_NAMES(f)) return names;
  const char* format = FT_Get_Font_Format(f);
  if (format == nullptr || std::string_view(format) != "CFF") return names;
  // The size comes from the caller's count and not from FreeType's, so indexes match the caller's
  // glyph ids.
  names.resize(glyph_count);
  char buffer[256];
  for (std::uint32_t g = 0; g < glyph_count; ++g) {
    // Past FreeType's own count the call fails and the glyph stays unnamed.
    if (FT_Get_Glyph_Name(f, g, buffer, sizeof buffer) != 0) continue;
    names[g].assign(buffer, strnlen(buffer, sizeof buffer));
  }
  return names;
}

}  // namespace morvath::fontfile
