#pragma once
// Unicode maps from an embedded TrueType or OpenType program: a byte-code
// map for a simple font, run through one of the program's byte-oriented
// cmap subtables, and a glyph-keyed map for composite fonts whose CIDs are
// glyph ids. Bare CFF and Type 1 programs give no map.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "fonts/glyph_unicode_table.h"
#include "fonts/unicode_cmap.h"
#include "reader/qpdf_document.h"

namespace morvath {

// The descriptor's FontFile2 when it is a reference, else its FontFile3 when
// that is one.
std::optional<reader::ObjectId> font_program_ref(const reader::PdfObject& descriptor);

// The text a glyph name stands for: its part before any period through the
// lookup, else a ligature name such as T_h or f_f_l read part by part (each
// a known name or one byte), else "ti", "tt" and "tz" as those letters.
std::optional<std::string> glyph_name_text(std::string_view name, const GlyphNameLookup& glyph_name_to_unicode);

// Glyph id to the one-character text of its code point; code width 2.
std::optional<UnicodeCMap> program_glyph_cmap(kolvex::ByteView program, const GlyphNameLookup& glyph_name_to_unicode);

// Codes 32-255 through the program's (1,0), else (3,0), else (3,1) subtable
// and the glyph table, private-use U+F0xx folded to U+00xx; without any of
// those records, glyph ids below 256 and then glyph names stand for codes.
// Code width 1; none when nothing maps.
std::optional<UnicodeCMap> truetype_unicode_table(kolvex::ByteView program,
                                                  const GlyphNameLookup& glyph_name_to_unicode);

// For a simple font dictionary: its descriptor's program, decoded with at
// most `max_decoded_bytes`, through `truetype_unicode_table`.
std::optional<UnicodeCMap> build_truetype_map(const reader::QpdfDocument& document, const reader::PdfObject& font,
                                              const GlyphNameLookup& glyph_name_to_unicode,
                                              std::uint64_t max_decoded_bytes);

}  // namespace morvath
