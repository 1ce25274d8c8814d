#include "fonts/truetype_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fonts/test_glyph_names.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using namespace test_support;
using testing::test_glyph_name_to_unicode;
using Texts = std::map<std::uint16_t, std::string>;

const Segment closing{0xFFFF, 0xFFFF, 1, {}};

Segment one(std::uint16_t code, std::uint16_t glyph) {
  return {code, code, static_cast<std::int16_t>(glyph - code), {}};
}

// Format 0 with the given code-to-glyph pairs.
kolvex::Bytes mac_roman(const std::map<std::uint8_t, std::uint8_t>& glyphs) {
  std::vector<std::uint8_t> table(256, 0);
  for (const auto& [code, glyph] : glyphs) table[code] = glyph;
  return cmap_format0(table);
}

std::optional<Texts> byte_map(kolvex::ByteView program) {
  const auto map = truetype_unicode_table(program, test_glyph_name_to_unicode);
  if (!map) return std::nullopt;
  EXPECT_EQ(map->code_width, 1);
  EXPECT_FALSE(map->pass_through);
  EXPECT_TRUE(map->ranges.empty());
  return Texts(map->singles.begin(), map->singles.end());
}

TEST(TruetypeUnicodeTable, SubtablePasses) {
  const kolvex::Bytes unicode = cmap_format4({one(0x1F, 2), one(0x41, 4), one(0x42, 9), closing});
  struct Case {
    const char* name;
    std::vector<CmapRecord> records;
    std::optional<Texts> expected;
  } cases[] = {
      {"Macintosh Roman first: its glyph, the Unicode records' code point",
       {{3, 1, unicode}, {1, 0, mac_roman({{0x41, 9}, {0x43, 4}})}},
       Texts{{0x41, "B"}, {0x43, "A"}}},
      {"a Macintosh table whose glyphs have no code point: none, nothing else tried",
       {{3, 1, unicode}, {1, 0, mac_roman({{0x41, 77}})}},
       std::nullopt},
      {"Windows Symbol: U+F000 plus the code, folded",
       {{3, 0, cmap_format4({{0xF020, 0xF0FF, static_cast<std::int16_t>(3 - 0xF020), {}}, closing})}},
       Texts{}},
      {"Windows Unicode: codes 32-255 as code points, never 0x1F", {{3, 1, unicode}},
       Texts{{0x41, "A"}, {0x42, "B"}}},
      {"Macintosh before Windows Symbol",
       {{3, 0, cmap_format4({one(0xF041, 4), closing})}, {1, 0, mac_roman({{0x20, 4}})}},
       Texts{{0x20, "A"}}},
  };
  // The symbol case maps every code 32-255 to U+0020-U+00FF.
  for (std::uint16_t c = 0x20; c <= 0xFF; ++c) {
    std::string text;
    if (c < 0x80) text = std::string(1, static_cast<char>(c));
    else text = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    cases[2].expected->emplace(c, text);
  }
  for (const auto& c : cases) EXPECT_EQ(byte_map(make_font_with_cmap(c.records)), c.expected) << c.name;
}

TEST(TruetypeUnicodeTable, FirstTextPerCodeStays) {
  // Two codes of the Macintosh table on one glyph both map; the glyph has one code point.
  const auto map = byte_map(make_font_with_cmap(
      {{1, 0, mac_roman({{0x61, 5}, {0x62, 5}})}, {0, 3, cmap_format4({one(0xF061, 5), closing})}}));
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (Texts{{0x61, "a"}, {0x62, "a"}}));
}

TEST(TruetypeUnicodeTable, FallbacksWithoutByteRecords) {
  std::vector<std::string> names(301, "");
  names[0] = ".notdef";
  names[5] = "uniF041";  // reached from the cmap below instead
  names[31] = "x";
  names[36] = "A.sc";
  names[40] = "f_f_i";
  names[41] = "T_h";
  names[42] = "x_2";
  names[43] = "foo_bar";
  names[44] = "a__b";
  names[45] = "tt";
  names[46] = "_a";
  names[47] = "tz.alt";
  names[48] = "zz";
  names[300] = "B";
  const kolvex::Bytes post = post_format2_names(names);
  const kolvex::Bytes maxp = maxp_table(301);

  // No cmap at all: glyph ids and then glyph names stand for codes.
  const auto no_cmap = byte_map(make_sfnt(0x00010000, {{"maxp", maxp}, {"post", post}}));
  ASSERT_TRUE(no_cmap);
  EXPECT_EQ(*no_cmap, (Texts{{31, "x"},
                             {36, "A"},
                             {40, "\xEF\xAC\x83"},
                             {41, "Th"},
                             {42, "x2"},
                             {45, "tt"},
                             {47, "tz"}}));

  // A Unicode record that is none of the three byte records: glyph ids, unfolded, then names.
  const auto unicode_only = byte_map(make_sfnt(
      0x00010000,
      {{"cmap", make_cmap({{0, 3, cmap_format4({one(0x1F, 31), one(0xF041, 5), closing})}})}, {"maxp", maxp},
       {"post", post}}));
  ASSERT_TRUE(unicode_only);
  EXPECT_EQ(unicode_only->at(5), "\xEF\x81\x81");  // U+F041 stays
  EXPECT_EQ(unicode_only->at(31), "\x1F");          // code 31 from glyph 31
  EXPECT_EQ(unicode_only->at(41), "Th");
  EXPECT_EQ(unicode_only->at(36), "A");  // by name: not in the glyph table
  EXPECT_FALSE(unicode_only->contains(43));
}

TEST(TruetypeUnicodeTable, ContainersAndPrograms) {
  const kolvex::Bytes letters = make_cmap({{3, 1, cmap_format4({one(0x41, 3), closing})}});
  const Texts a{{0x41, "A"}};
  EXPECT_EQ(byte_map(make_collection({{{"cmap", letters}}, {}})), a);
  EXPECT_EQ(byte_map(make_otto({"x"}, {{"cmap", letters}})), a);
  // CFF outlines, no cmap, no 'post': the charset names the glyphs.
  EXPECT_EQ(byte_map(make_otto({"B", "T_h"})), (Texts{{1, "B"}, {2, "Th"}}));
  EXPECT_EQ(byte_map(cff_font("Bare", {"A"})), std::nullopt);
  EXPECT_EQ(byte_map(kolvex::as_bytes("%!PS-AdobeFont-1.0: Type1")), std::nullopt);
  EXPECT_EQ(byte_map({}), std::nullopt);
}

TEST(ProgramGlyphCmap, GlyphKeyedTexts) {
  const auto map = program_glyph_cmap(
      make_font_with_cmap({{3, 0, cmap_format4({one(0xF041, 4), closing})},
                           {3, 10, cmap_groups(12, {{0x1F600, 0x1F600, 7}})}}),
      test_glyph_name_to_unicode);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->code_width, 2);
  EXPECT_FALSE(map->pass_through);
  EXPECT_EQ(Texts(map->singles.begin(), map->singles.end()),
            (Texts{{4, "\xEF\x81\x81"}, {7, "\xF0\x9F\x98\x80"}}));
  EXPECT_FALSE(program_glyph_cmap(make_font_with_cmap({{1, 0, mac_roman({{0x41, 3}})}}), test_glyph_name_to_unicode));
  EXPECT_FALSE(program_glyph_cmap(kolvex::Bytes{1, 2, 3}, test_glyph_name_to_unicode));
}

std::string as_string(const kolvex::Bytes& b) { return std::string(b.begin(), b.end()); }

// A document whose font dictionary is object 1 and whose descriptor is
// `descriptor` (with %2 and %3 standing for the numbers of two program streams).
struct FontDocument {
  std::string pdf;
  int font = 0;
};

FontDocument font_document(const std::string& font_dict, const std::string& descriptor_tail,
                           const std::string& stream2_dict, const std::string& stream2,
                           const std::string& stream3_dict = "", const std::string& stream3 = "") {
  morvath::testing::PdfWriter w;
  const int catalog = w.reserve();
  const int font = w.reserve();
  const int descriptor = w.reserve();
  const int file2 = w.add_stream(stream2_dict, stream2);
  const int file3 = w.add_stream(stream3_dict, stream3);
  const int pages = w.add("<</Type/Pages/Kids[]/Count 0>>");
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
  w.set(font, "<<" + font_dict + "/FontDescriptor " + std::to_string(descriptor) + " 0 R>>");
  std::string tail = descriptor_tail;
  for (auto [key, n] : {std::pair{"%2", file2}, std::pair{"%3", file3}})
    for (std::size_t at; (at = tail.find(key)) != std::string::npos;) tail.replace(at, 2, std::to_string(n));
  w.set(descriptor, "<</Type/FontDescriptor/FontName/X" + tail + ">>");
  return {w.finish(catalog), font};
}

std::optional<Texts> build_map(const FontDocument& d) {
  const auto document = morvath::testing::load_for_test(d.pdf);
  const auto map = build_truetype_map(document, document.object({static_cast<std::uint32_t>(d.font), 0}),
                                      test_glyph_name_to_unicode, 1 << 20);
  if (!map) return std::nullopt;
  return Texts(map->singles.begin(), map->singles.end());
}

TEST(BuildTruetypeMap, FontDictionaries) {
  const std::string program = as_string(make_font_with_cmap({{3, 1, cmap_format4({one(0x41, 3), closing})}}));
  const std::string other = as_string(make_font_with_cmap({{3, 1, cmap_format4({one(0x42, 3), closing})}}));
  const std::string deflated = morvath::testing::deflate(program);
  const Texts a{{0x41, "A"}}, b{{0x42, "B"}};
  struct Case {
    const char* name;
    FontDocument document;
    std::optional<Texts> expected;
  } cases[] = {
      {"TrueType with FontFile2", font_document("/Subtype/TrueType", "/FontFile2 %2 0 R", "", program), a},
      {"a compressed program", font_document("/Subtype/TrueType", "/FontFile2 %2 0 R", "/Filter/FlateDecode", deflated), a},
      {"FontFile2 before FontFile3",
       font_document("/Subtype/TrueType", "/FontFile2 %2 0 R/FontFile3 %3 0 R", "", program, "", other), a},
      {"FontFile3 when there is no FontFile2",
       font_document("/Subtype/Type1", "/FontFile3 %3 0 R", "", program, "/Subtype/OpenType", other), b},
      {"a FontFile2 that fails to decode does not lead to FontFile3",
       font_document("/Subtype/TrueType", "/FontFile2 %2 0 R/FontFile3 %3 0 R", "/Filter/FlateDecode", "garbage",
                     "", other),
       std::nullopt},
      {"a bare CFF FontFile3", font_document("/Subtype/Type1", "/FontFile3 %3 0 R", "", "", "/Subtype/Type1C",
                                              as_string(cff_font("Bare", {"A"}))),
       std::nullopt},
      {"Type0 fonts are not simple fonts", font_document("/Subtype/Type0", "/FontFile2 %2 0 R", "", program),
       std::nullopt},
      {"no Subtype", font_document("", "/FontFile2 %2 0 R", "", program), std::nullopt},
      {"a Subtype that is not a name", font_document("/Subtype(TrueType)", "/FontFile2 %2 0 R", "", program),
       std::nullopt},
      {"a FontFile entry is never read", font_document("/Subtype/Type1", "/FontFile %2 0 R", "", program),
       std::nullopt},
      {"a FontFile2 given as a number", font_document("/Subtype/TrueType", "/FontFile2 5", "", program),
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(build_map(c.document), c.expected) << c.name;
}

}  // namespace
}  // namespace morvath
