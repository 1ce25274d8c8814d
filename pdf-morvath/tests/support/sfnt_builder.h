#pragma once
// Builds font programs in code for the sfnt reader's tests, fuzz seeds and
// benchmarks: a table directory (alone or as a collection's first font) and
// cmap tables with subtables of the common formats.

#include <cstddef>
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

// Format 2: the glyph's sub-header for each lead byte (0: a one-byte code).
struct SubHeader {
  std::uint16_t first;
  std::vector<std::uint16_t> glyphs;  // one per low byte from first
};
// keys[lead] picks the sub-header (index into headers); missing leads use 0.
kolvex::Bytes cmap_format2(const std::vector<std::uint8_t>& keys, const std::vector<SubHeader>& headers);

// 'maxp' version 0.5: the glyph count alone.
kolvex::Bytes maxp_table(std::uint16_t glyph_count);
// 'post' of format 1 or 3 (or any other version value): the header alone.
kolvex::Bytes post_table(std::uint32_t version, double italic_angle);
// 'post' format 2: one index per glyph (below 258 the standard Macintosh
// names, from 258 on the strings in order).
kolvex::Bytes post_format2(double italic_angle, const std::vector<std::uint16_t>& indices,
                           const std::vector<std::string>& strings);
// Every glyph named by its own string.
kolvex::Bytes post_format2_names(const std::vector<std::string>& names);
// An OS/2 table of `length` zero bytes but fsSelection (at 62, when it fits).
kolvex::Bytes os2_bytes(std::uint16_t fs_selection, std::size_t length = 78);

// A bare CFF program: the header and a Name INDEX of the names, with the
// given offset size, and nothing more.
kolvex::Bytes bare_cff_names(const std::vector<std::string>& names, std::uint8_t offset_size = 1);
// A whole CFF font named `name` with .notdef and one empty glyph per name,
// its charset naming them by custom strings.
kolvex::Bytes cff_font(const std::string& name, const std::vector<std::string>& glyph_names);
// An "OTTO" program around cff_font, with the tables a CFF reader expects
// and `extra` ones (cmap, post, OS/2 ...).
kolvex::Bytes make_otto(const std::vector<std::string>& glyph_names, std::vector<SfntTable> extra = {});

}  // namespace test_support
