/*
 * Tests read_cmap, cmap_glyph and cmap_maps_any_code on fonts assembled by the test builders.
 * read_font_cmap parses the bytes and reads the subtable list, returning both together so the
 * subtables keep the data they point into. A parse or read failure leaves the list empty, which
 * the size assertions then catch. The cases cover lookups in formats 0, 2, 4, 6, 10, 12, 13 and
 * 14, counts that overrun their subtable, and cmap tables whose records are short or point outside
 * the table.
 */
#include "fonts/sfnt/cmap.h"

#include <gtest/gtest.h>

#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using namespace test_support;

// Subtables borrow the font's bytes, so both are kept together.
struct ReadCmap {
  // Owns the font data the subtables point into.
  kolvex::Bytes bytes;
  std::vector<CmapSubtable> subtables;
};

ReadCmap read_font_cmap(kolvex::Bytes font_bytes) {
  ReadCmap out{std::move(font_bytes), {}};
  // Parsing out.bytes rather than font_bytes ties the subtables to the member that is returned.
  // value_or keeps the empty list when read_cmap gives nothing.
  if (const auto font = FontFile::parse(out.bytes)) out.subtables = read_cmap(*font).value_or(out.subtables);
  return out;
}

TEST(Cmap, SubtablesInStoredOrder) {
  const auto bytes = make_font_with_cmap({{1, 0, cmap_format0({0, 3})},
                                          {3, 1, cmap_format4({{0x41, 0x43, 10, {}}, {0xFFFF, 0xFFFF, 1, {}}})},
                                          {3, 10, cmap_groups(12, {{0x1F600, 0x1F601, 50}})}});
  const auto read = read_font_cmap(bytes);
  const auto& subtables = read.subtables;
  // Three records go in, and three subtables must come out in the order they were given.
  ASSERT_EQ(subtables.size(), 3u);
  EXPECT_EQ(subtables[0].platform_id, 1);
  EXPECT_EQ(subtables[0].format, 0);
  EXPECT_EQ(subtables[1].platform_id, 3);
  EXPECT_EQ(subtables[1].encoding_id, 1);
  EXPECT_EQ(subtables[1].format, 4);
  EXPECT_EQ(subtables[2].encoding_id, 10);
  EXPECT_EQ(subtables[2].format, 12);
}

TEST(Cmap, GlyphsByFormat) {
  const kolvex::Bytes f2 = [] {
    // Format 2: single bytes through sub-header 0, lead byte 0x81 through sub-header 1.
    kolvex::Bytes out(6 + 512, 0);
    out[1] = 2;
    // The low byte of lead byte 0x81's key is set to 8, the byte offset of sub-header 1, since
    // each sub-header below is four 16-bit fields, 8 bytes.
    out[6 + 2 * 0x81 + 1] = 8;
    auto put16 = [&](std::uint16_t v) { out.push_back(v >> 8), out.push_back(v & 0xFF); };
    put16(0x20), put16(2), put16(0), put16(10);  // header 0: codes 0x20, 0x21; glyphs 10 bytes on
    put16(0x40), put16(1), put16(100), put16(6);  // header 1: low byte 0x40; its glyph 6 bytes on
    put16(7), put16(8);  // glyphs of header 0
    put16(3);            // glyph of header 1, plus delta 100
    return out;
  }();
  // Worked format 4 cases. Code 0x42 in segment 0x41..0x43 with delta 10 gives 0x4C. Delta -0x40
  // on 0x43 gives 3 within 16 bits. The glyph-array segment 0x61..0x63 picks its third entry, 9,
  // for 0x63. A zero array entry stays 0 even with delta 5. For format 12, 0x1F602 is 2 past its
  // group's start, so it maps to 100 + 2 = 102. For format 2, 0x8140 takes glyph 3 plus delta 100,
  // giving 103.
  struct Case {
    const char* name;
    kolvex::Bytes subtable;
    std::uint32_t code;
    std::uint32_t glyph;
  } cases[] = {
      {"format 0", cmap_format0({0, 0, 5}), 2, 5},
      {"format 0 past a byte", cmap_format0({0, 0, 5}), 0x102, 0},
      {"format 4 delta", cmap_format4({{0x41, 0x43, 10, {}}, {0xFFFF, 0xFFFF, 1, {}}}), 0x42, 0x4C},
      {"format 4 below a segment", cmap_format4({{0x41, 0x43, 10, {}}, {0xFFFF, 0xFFFF, 1, {}}}), 0x40, 0},
      {"format 4 delta wraps", cmap_format4({{0x41, 0x43, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}}), 0x43, 3},
      {"format 4 glyph array", cmap_format4({{0x20, 0x21, 0, {}}, {0x61, 0x63, 0, {7, 0, 9}}, {0xFFFF, 0xFFFF, 1, {}}}),
       0x63, 9},
      {"format 4 glyph array zero", cmap_format4({{0x61, 0x63, 5, {7, 0, 9}}, {0xFFFF, 0xFFFF, 1, {}}}), 0x62, 0},
      {"format 4 closing segment", cmap_format4({{0xFFFF, 0xFFFF, 1, {}}}), 0xFFFF, 0},
      {"format 6", cmap_format6(0x30, {4, 5, 6}), 0x32, 6},
      {"format 6 past the end", cmap_format6(0x30, {4, 5, 6}), 0x33, 0},
      {"format 10", cmap_format10(0x10000, {0, 12}), 0x10001, 12},
      {"format 10 below the first", cmap_format10(0x10000, {0, 12}), 0xFFFF, 0},
      {"format 12", cmap_groups(12, {{0x41, 0x5A, 3}, {0x1F600, 0x1F60F, 100}}), 0x1F602, 102},
      {"format 12 between groups", cmap_groups(12, {{0x41, 0x5A, 3}, {0x1F600, 0x1F60F, 100}}), 0x60, 0},
      {"format 13", cmap_groups(13, {{0x41, 0x5A, 3}}), 0x50, 3},
      {"format 2 single byte", f2, 0x21, 8},
      {"format 2 lead byte alone", f2, 0x81, 0},
      {"format 2 two bytes", f2, 0x8140, 103},
      {"format 2 outside the sub-header", f2, 0x8141, 0},
      {"format 14", cmap_header_only(14), 0x41, 0},
  };
  for (const auto& c : cases) {
    const auto read = read_font_cmap(make_font_with_cmap({{3, 1, c.subtable}}));
    const auto& subtables = read.subtables;
    // ASSERT ends the loop at a case whose subtable did not read, before cmap_glyph would index a
    // missing element.
    ASSERT_EQ(subtables.size(), 1u) << c.name;
    EXPECT_EQ(cmap_glyph(subtables[0], c.code), c.glyph) << c.name;
  }
}

// A subtable maps a code only if some covered code gets a nonzero glyph. All-zero arrays, a
// single-code group on glyph 0, a format 13 group on glyph 0, inverted segments or groups, and
// segments after the closing 0xFFFF one all count as mapping nothing.
TEST(Cmap, MapsAnyCode) {
  struct Case {
    const char* name;
    kolvex::Bytes subtable;
    bool maps;
  } cases[] = {
      {"format 0 all zero", cmap_format0({}), false},
      {"format 0 one glyph", cmap_format0({0, 0, 0, 1}), true},
      {"format 4 a segment", cmap_format4({{0x41, 0x43, 0, {}}, {0xFFFF, 0xFFFF, 1, {}}}), true},
      {"format 4 closing only", cmap_format4({{0xFFFF, 0xFFFF, 1, {}}}), false},
      {"format 4 inverted then closing", cmap_format4({{0x50, 0x40, 0, {}}, {0xFFFF, 0xFFFF, 1, {}}}), false},
      {"format 4 nothing after closing counts", cmap_format4({{0xFFFF, 0xFFFF, 1, {}}, {0x41, 0x43, 0, {}}}), false},
      {"format 4 no segments", cmap_format4({}), false},
      {"format 6 zeros", cmap_format6(0x20, {0, 0}), false},
      {"format 6 a glyph", cmap_format6(0x20, {0, 4}), true},
      {"format 10 zeros", cmap_format10(0x10000, {0, 0}), false},
      {"format 10 a glyph", cmap_format10(0x10000, {0, 2}), true},
      {"format 12 a group", cmap_groups(12, {{0x41, 0x41, 3}}), true},
      {"format 12 a lone code on glyph 0", cmap_groups(12, {{0x41, 0x41, 0}}), false},
      {"format 12 inverted group", cmap_groups(12, {{0x42, 0x41, 3}}), false},
      {"format 13 glyph 0", cmap_groups(13, {{0x41, 0x50, 0}}), false},
      {"format 8", cmap_header_only(8), false},
      {"format 14", cmap_header_only(14), false},
  };
  for (const auto& c : cases) {
    const auto read = read_font_cmap(make_font_with_cmap({{3, 1, c.subtable}}));
    const auto& subtables = read.subtables;
    ASSERT_EQ(subtables.size(), 1u) << c.name;
    EXPECT_EQ(cmap_maps_any_code(subtables[0]), c.maps) << c.name;
  }
}

TEST(Cmap, CountsBeyondTheTableReadNothing) {
  // Each subtable claims more entries than the table holds.
  kolvex::Bytes f4 = cmap_format4({{0x41, 0x43, 0, {}}, {0xFFFF, 0xFFFF, 1, {}}});
  // Byte 6 is the high byte of segCountX2, after format, length and language. 0xFF there makes it
  // at least 0xFF00, far beyond the two segments present.
  f4[6] = 0xFF;  // segCountX2
  kolvex::Bytes f6 = cmap_format6(0x20, {1});
  // Byte 8 is the high byte of the entry count, after format, length, language and firstCode.
  f6[8] = 0xFF;  // entry count
  kolvex::Bytes f12 = cmap_groups(12, {{0x41, 0x41, 3}});
  // Byte 12 is the high byte of the 32-bit group count in the format 12 header.
  f12[12] = 0x7F;  // group count
  kolvex::Bytes f10 = cmap_format10(0x20, {1});
  // Byte 16 is the high byte of the character count, after startCharCode at 12.
  f10[16] = 0x10;  // character count
  kolvex::Bytes f0 = cmap_format0({1});
  // Format 0 needs its 6-byte header and all 256 glyph bytes, so 100 bytes cannot hold it.
  f0.resize(100);
  // Even code 0, which f0 maps to glyph 1, must give 0: an overlong count makes the whole subtable
  // read as empty, not read up to where the bytes end.
  for (const kolvex::Bytes& subtable : {f4, f6, f10, f12, f0}) {
    const auto read = read_font_cmap(make_font_with_cmap({{3, 1, subtable}}));
    const auto& subtables = read.subtables;
    ASSERT_EQ(subtables.size(), 1u);
    EXPECT_FALSE(cmap_maps_any_code(subtables[0])) << subtables[0].format;
    for (std::uint32_t code : {0x00u, 0x20u, 0x41u, 0xFFFFu}) EXPECT_EQ(cmap_glyph(subtables[0], code), 0u);
  }
}

TEST(Cmap, BrokenTablesAndRecords) {
  const auto font_of = [](kolvex::Bytes cmap) { return make_sfnt(0x00010000, {{"cmap", std::move(cmap)}}); };
  // No cmap table at all.
  const kolvex::Bytes no_cmap_bytes = make_sfnt(0x00010000, {{"head", kolvex::Bytes(54, 0)}});
  const auto no_cmap = FontFile::parse(no_cmap_bytes);
  ASSERT_TRUE(no_cmap);
  EXPECT_FALSE(read_cmap(*no_cmap));
  // Records that do not fit.
  const kolvex::Bytes short_bytes = font_of({0, 0, 0, 5, 0, 3, 0, 1});
  const auto short_records = FontFile::parse(short_bytes);
  ASSERT_TRUE(short_records);
  EXPECT_FALSE(read_cmap(*short_records));
  // A record pointing past the table is left out, the next one kept.
  kolvex::Bytes cmap = make_cmap({{3, 1, cmap_format0({0, 1})}, {3, 1, cmap_format6(0, {1})}});
  // Byte 8 is the high byte of the first record's 32-bit offset: a 4-byte header, then a 2-byte
  // platform and a 2-byte encoding.
  cmap[8] = 0x7F;  // first record's offset
  const kolvex::Bytes skipping_bytes = font_of(cmap);
  const auto skipping = FontFile::parse(skipping_bytes);
  ASSERT_TRUE(skipping);
  const auto subtables = read_cmap(*skipping);
  ASSERT_TRUE(subtables);
  ASSERT_EQ(subtables->size(), 1u);
  EXPECT_EQ((*subtables)[0].format, 6);
}

}  // namespace
}  // namespace morvath::sfnt
