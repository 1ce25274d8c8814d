/*
 * Reads, through FreeType, the glyph name that each byte code selects in a Type 1 or bare CFF
 * program's own encoding. FreetypeFace keeps the library and face alive for the call and releases
 * them on every return. The function refuses sfnt faces, faces without glyph names and other
 * formats. Otherwise encoding_charmap picks the program's Adobe charmap in the fixed order custom,
 * standard, expert, Latin-1, so the first kind present wins. That charmap is made active, and each
 * code 0 to 255 is looked up through it.
 */
#include "fontfile/builtin_encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstring>
#include <string_view>

#include "fontfile/freetype_face.h"

namespace morvath::fontfile {
namespace {

// FreeType offers the program's own encoding as one of these charmaps, beside
// the Unicode one it makes up from the glyph names; custom first.
FT_CharMap encoding_charmap(FT_Face face) {
  constexpr FT_Encoding preferred[] = {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                                       FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1};
  for (const FT_Encoding encoding : preferred) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
      if (face->charmaps[i]->encoding == encoding) return face->charmaps[i];
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::array<std::string, 256>> builtin_encoding_glyph_names(kolvex::ByteView program) {
  const FreetypeFace face(program);
  FT_Face f = face.get();
  // FT_IS_SFNT rules out TrueType and OpenType wrappers, so only bare programs go on to the format
  // check.
  if (f == nullptr || FT_IS_SFNT(f) || !FT_HAS_GLYPH_NAMES(f)) return std::nullopt;
  const char* format = FT_Get_Font_Format(f);
  if (format == nullptr) return std::nullopt;
  const std::string_view kind(format);
  if (kind != "Type 1" && kind != "CFF") return std::nullopt;
  FT_CharMap charmap = encoding_charmap(f);
  // FT_Get_Char_Index looks codes up in the active charmap, so the encoding charmap must be set
  // first. Without that, codes would go through FreeType's default charmap instead.
  if (charmap == nullptr || FT_Set_Charmap(f, charmap) != 0) return std::nullopt;
  std::array<std::string, 256> names;
  char buffer[256];
  for (FT_ULong code = 0; code < names.size(); ++code) {
    const FT_UInt glyph = FT_Get_Char_Index(f, code);
    // Glyph index 0 means the code selects no glyph; such codes, like codes whose name cannot be
    // read, keep an empty string.
    if (glyph == 0 || FT_Get_Glyph_Name(f, glyph, buffer, sizeof buffer) != 0) continue;
    // strnlen keeps the copy inside the buffer even if no terminator were written.
    names[code].assign(buffer, strnlen(buffer, sizeof buffer));
  }
  return names;
}

}  // namespace morvath::fontfile
