#pragma once
// The cmap table of a font program: its subtables in stored order, each
// with its platform, encoding and format, the glyph it gives a code and
// whether it maps any code at all, and the codes it covers. Every read is checked against the table.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {

struct CmapSubtable {
  std::uint16_t platform_id = 0;
  std::uint16_t encoding_id = 0;
  std::uint16_t format = 0;
  // From the subtable's format field to the end of the cmap table: declared
  // lengths are often wrong, so counts are checked against this instead.
  kolvex::ByteView data;
};

// None without a cmap table or when its encoding records do not fit; a
// record pointing outside the table is left out.
std::optional<std::vector<CmapSubtable>> read_cmap(const FontFile& font);

// The glyph for a character code; 0 when unmapped, for formats 8 and 14
// (which map no single codes here) and for subtables whose arrays do not fit.
std::uint32_t cmap_glyph(const CmapSubtable& subtable, std::uint32_t code);

// Format 12: the codes from `code` on that the lookup takes to the same
// group, up to `last_code`. Within them a code at or below the group's
// `last` has the glyph `glyph` + (code - `first`), modulo 2^32, and any
// other code none. Without `found` no code of the run has a glyph.
struct CmapGroupRun {
  bool found = false;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t glyph = 0;
  std::uint32_t last_code = 0;
};
// None for other formats and for groups that do not fit.
std::optional<CmapGroupRun> cmap_group_run(const CmapSubtable& subtable, std::uint32_t code);

// Format 0: a code with a glyph other than 0; format 4: a segment with end
// at or above start before the closing 0xFFFF segment; formats 8 and 14:
// never; the others: a code with a glyph other than 0.
bool cmap_maps_any_code(const CmapSubtable& subtable);

// The codes a subtable covers, as ranges in its own order: format 0 its
// codes with a glyph byte other than 0, one at a time; formats 4, 6, 10, 12
// and 13 each segment or group from its first to its last code; format 2
// each sub-header's codes as the lead bytes choose them; formats 8 and 14
// none. Ranges are as stored: they may overlap, repeat or pass U+10FFFF, and
// one group may span 2^32 codes, so callers clip. `visit` gets first <= last
// and stops the walk by returning false. There are at most as many ranges as
// the subtable has bytes.
void for_each_cmap_range(const CmapSubtable& subtable,
                         const std::function<bool(std::uint32_t first, std::uint32_t last)>& visit);

}  // namespace morvath::sfnt
