#pragma once
// Small facts of a font program's tables: the glyph count ('maxp'), the
// italic angle ('post') and the OS/2 table's raw bytes.

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {

// 'maxp' numGlyphs; none without a table long enough to hold it.
std::optional<std::uint16_t> glyph_count(const FontFile& font);

// 'post' italicAngle (16.16 fixed, counter-clockwise degrees); none without
// a table long enough to hold it.
std::optional<double> italic_angle(const FontFile& font);

// The OS/2 table's bytes, whatever its version or length.
std::optional<kolvex::ByteView> os2_table(const FontFile& font);

}  // namespace morvath::sfnt
