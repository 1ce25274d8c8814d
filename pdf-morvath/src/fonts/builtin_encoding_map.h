#pragma once
// Simple Type 1 fonts that bring their own encoding in the embedded program
// (TeX's Computer Modern fonts do): no Encoding entry, or an encoding
// dictionary without BaseEncoding, and no ToUnicode. Their codes are read
// through the program's glyph names, ligature names included, with the
// dictionary's Differences on top.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "fonts/glyph_unicode_table.h"
#include "fonts/unicode_cmap.h"
#include "reader/pdf_object.h"

namespace morvath {

struct BuiltinEncodingFont {
  // The descriptor's FontFile, or its FontFile3 of Subtype Type1C.
  reader::ObjectId program;
  // The program's number; with Differences, which differ between fonts of
  // one program, the number of the encoding dictionary or else of the font.
  std::uint32_t key = 0;
};

// Nothing when the font names an encoding of its own, is not a simple Type 1
// font, or has Differences but neither it nor its encoding dictionary is
// an indirect object.
std::optional<BuiltinEncodingFont> builtin_encoding_font(const reader::PdfObject& font);

// Code to text through the glyph names of the program's encoding, then
// the Differences of the font's encoding dictionary. Code width 1; none
// when no code reads as text.
std::optional<UnicodeCMap> builtin_encoding_cmap(const std::array<std::string, 256>& glyph_names,
                                                 const reader::PdfObject& font,
                                                 const GlyphNameLookup& glyph_name_to_unicode);

}  // namespace morvath
