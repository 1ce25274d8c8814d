#pragma once
// A font's advance widths as the content interpreter measures text with
// them: per code, in glyph-space units, with the factor to text space.

#include <cstdint>
#include <map>

namespace morvath {

struct FontMetrics {
  // Byte codes for a simple font, CIDs for a composite one.
  std::map<std::uint16_t, std::uint16_t> widths;
  // Glyph space to text space: 0.001 unless a simple font's FontMatrix says otherwise.
  float scale = 0.001F;
  // For codes without an entry: DW of a composite font, 500 for the
  // standard fonts' metrics, 0 for a simple font with Widths.
  std::uint16_t default_width = 0;
  // The space glyph's width, estimated when the font gives none; word gaps
  // in TJ arrays are judged against it.
  std::uint16_t space_width = 250;
  // WMode as read (0 horizontal); 0 for simple fonts.
  std::uint8_t vertical = 0;
  // Type0: shown strings are two-byte codes.
  bool composite = false;

  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

}  // namespace morvath
