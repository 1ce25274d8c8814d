#pragma once
// Builds font programs in code for the sfnt reader's tests, fuzz seeds and
// benchmarks: a table directory (alone or as a collection's first font) and
// cmap tables with subtables of the common formats.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace test_support {

struct SfntTable {
  std::string tag;  // four characters
  kolvex::Bytes data;
};

// version: 0x00010000, 0x74727565 ("true"), 0x4F54544F ("OTTO") or any other
// value to test refusal. Table offsets are counted from base, the position
// the font will have in the final file.
kolvex::Bytes make_sfnt(std::uint32_t version, const std::vector<SfntTable>& tables, std::uint32_t base = 0);
// A "ttcf" collection of the fonts, in order.
kolvex::Bytes make_collection(const std::vector<std::vector<SfntTable>>& fonts);

struct CmapRecord {
  std::uint16_t platform_id;
  std::uint16_t encoding_id;
  kolvex::Bytes subtable;
};
kolvex::Bytes make_cmap(const std::vector<CmapRecord>& records);

// Format 0: glyphs[code] for codes 0..255 (missing ones 0).
kolvex::Bytes cmap_format0(const std::vector<std::uint8_t>& glyphs);
struct Segment {
  std::uint16_t start;
  std::uint16_t end;
  std::int16_t delta;
  // Empty: mapped through delta; else one glyph per code, read through idRangeOffset.
  std::vector<std::uint16_t> glyphs;
};
// Format 4 with the segments as given (add the closing 0xFFFF one yourself).
kolvex::Bytes cmap_format4(const std::vector<Segment>& segments);
kolvex::Bytes cmap_format6(std::uint16_t first, const std::vector<std::uint16_t>& glyphs);
kolvex::Bytes cmap_format10(std::uint32_t first, const std::vector<std::uint16_t>& glyphs);
struct Group {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t glyph;
};
// Format 12 or 13.
kolvex::Bytes cmap_groups(std::uint16_t format, const std::vector<Group>& groups);
// A subtable of another format with a plausible header only (8, 14 ...).
kolvex::Bytes cmap_header_only(std::uint16_t format);

// A TrueType program whose cmap holds the records.
kolvex::Bytes make_font_with_cmap(const std::vector<CmapRecord>& records);

}  // namespace test_support
