#pragma once
// The glyph table of an embedded font program: one Unicode code point for
// every glyph it can name, from its Unicode and Windows Symbol cmap
// subtables, else from its glyph names.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"

namespace morvath {

// Glyph id to code point; symbol fonts keep their private-use values here.
using GlyphTable = std::map<std::uint16_t, char32_t>;

// A glyph name to its character (suffixes after a period, uniXXXX and uXXXX
// handled by the lookup itself).
using GlyphNameLookup = std::function<std::optional<char32_t>(std::string_view name)>;

// Gives the subtable's glyph for the code point this code point, when the
// value is a Unicode scalar value, the glyph exists and has no entry yet.
void record_glyph_codepoint(const sfnt::CmapSubtable& subtable, GlyphTable& table, std::uint32_t code_point);

// None when the table would be empty. The first code point to reach a glyph
// wins: the earliest used record, then the subtable's own order.
std::optional<GlyphTable> glyph_unicode_table(const sfnt::FontFile& program, const GlyphNameLookup& glyph_name_to_unicode);

// True for the records the glyph table reads: platform 0; platform 3 with
// encoding 0 or 1; platform 3 encoding 10 in format 12 or 13.
bool is_unicode_record(const sfnt::CmapSubtable& subtable);

}  // namespace morvath
