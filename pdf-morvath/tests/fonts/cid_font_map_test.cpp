/*
 * Tests how a CID font's codes get Unicode text. The text can come from the built-in Korea1 table
 * or a UCS2 bcmap file chosen by the descendant's CIDSystemInfo Ordering, from a predefined or
 * embedded CMap whose CIDs go through that collection, or from the font program's own glyph map
 * keyed by CID through CIDToGIDMap. Each test writes bcmap files into a BcmapFolder, builds a
 * small PDF with font_doc, and calls a builder with cap. Results are read back as strings through
 * text_of, and failing setups must give nullopt.
 */
#include "fonts/cid_font_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "fonts/bcmap_fixture.h"
#include "fonts/cid_to_gid.h"
#include "fonts/korea1_cid_unicode.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath {
namespace {

using testing::BcmapBytes;
using testing::BcmapFolder;
using testing::PdfWriter;

// Every builder gets 2^27 as its cap, far more than these small fixtures use.
constexpr std::uint64_t cap = std::uint64_t{1} << 27;

// Gives a string of raw bytes, so stream contents can be written as numbers.
std::string b(std::initializer_list<int> bytes) { return testing::bytes_of(bytes); }

std::string text_of(const std::optional<UnicodeCMap>& map, std::uint16_t code) {
  if (!map) return "<no map>";
  return cmap_lookup(*map, code).value_or("<none>");
}

// A document whose object 1 is the font under test; `extra` objects come
// first so the font can refer to them by number (from 2 on).
struct FontDoc {
  // The loaded document. font is looked up in it, so the two are kept together.
  reader::QpdfDocument doc;
  reader::PdfObject font;
};

// Objects get numbers in the order they are added: the reserved font is 1, extras follow from 2,
// then streams, then the catalog, then the pages tree. The catalog therefore names its pages by
// font_number + extras + streams + 2, for example 1 + 1 + 1 + 2 = 5 with one extra and one stream.
FontDoc font_doc(const std::string& font, const std::vector<std::string>& extra = {},
                 const std::vector<std::pair<std::string, std::string>>& streams = {}) {
  PdfWriter w;
  const int font_number = w.reserve();
  for (const auto& body : extra) w.add(body);
  for (const auto& [dict, data] : streams) w.add_stream(dict, data);
  w.set(font_number, font);
  const int catalog = w.add("<< /Type /Catalog /Pages " + std::to_string(font_number + extra.size() + streams.size() + 2) +
                            " 0 R >>");
  w.add("<< /Type /Pages /Kids [] /Count 0 >>");
  FontDoc out{testing::load_for_test(w.finish(catalog)), {}};
  // Reads the font as object 1, which holds because reserve was the first call on the writer.
  out.font = out.doc.object({1, 0});
  return out;
}

// Japan1-like collection: CID 1 space, CIDs 0x10-0x12 A-C, CID 633 to U+4E9C.
void write_japan1(const BcmapFolder& folder) {
  folder.write("Adobe-Japan1-UCS2.bcmap", BcmapBytes()
                                              .tag(4, 1).num(2).num(1).raw(b({0, 0x20})).num(633).raw(b({0x4E, 0x9C}))
                                              .tag(5, 1).num(1).num(0x10).num(2).raw(b({0, 0x41}))
                                              .str());
}

// The Korea1 table must hold 17056 rows in strictly rising CID order within 1 to 18154. Every code
// point lies between 0x20 and 0xFFE6, none is a surrogate, and none repeats. Because 11172
// distinct rows fall in AC00 to D7A3, every Hangul syllable is present.
TEST(Korea1Table, BoundsAndTellingRows) {
  const auto rows = korea1_cid_unicode();
  ASSERT_EQ(rows.size(), 17056u);
  std::set<std::uint16_t> code_points;
  std::size_t hangul = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(rows[i - 1].cid, rows[i].cid);
    }
    EXPECT_GE(rows[i].cid, 1);
    EXPECT_LE(rows[i].cid, 18154);
    EXPECT_GE(rows[i].code_point, 0x20);
    EXPECT_LE(rows[i].code_point, 0xFFE6);
    EXPECT_FALSE(rows[i].code_point >= 0xD800 && rows[i].code_point <= 0xDFFF);
    EXPECT_TRUE(code_points.insert(rows[i].code_point).second);
    hangul += rows[i].code_point >= 0xAC00 && rows[i].code_point <= 0xD7A3;
  }
  EXPECT_EQ(hangul, 11172u);

  // A binary search on the sorted rows. CIDs 0 and 96 to 100 have no row.
  auto find = [&](std::uint16_t cid) -> std::optional<std::uint16_t> {
    const auto it = std::lower_bound(rows.begin(), rows.end(), cid,
                                     [](const Korea1Row& r, std::uint16_t c) { return r.cid < c; });
    if (it == rows.end() || it->cid != cid) return std::nullopt;
    return it->code_point;
  };
  const std::pair<std::uint16_t, std::uint16_t> telling[] = {
      {1, 0x20},      {95, 0x7E},     {101, 0x3000},  {102, 0x3001},  {104, 0x30FB},  {113, 0xFF5E}, {176, 0xAB},
      {177, 0xBB},    {1000, 0x30E3}, {2000, 0xBC27}, {8055, 0x8A70}, {8219, 0x3016}, {8237, 0x201F}, {18154, 0xD7A3}};
  for (const auto& [cid, cp] : telling) EXPECT_EQ(find(cid), cp) << cid;
  for (std::uint16_t cid : {0, 96, 97, 98, 99, 100}) EXPECT_EQ(find(cid), std::nullopt) << cid;
}

// With no bcmap files only Korea1 answers, from the built-in table, with width 2. Other orderings
// need a UCS2 file, and the match is case-sensitive, so "korea1" fails. Once write_japan1 has run,
// Japan1 answers from its file.
TEST(CidOrderingCMap, ByOrdering) {
  BcmapFolder folder;  // empty: no UCS2 files
  const std::string descendant = "<< /Type /Font /Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (%s) "
                                 "/Supplement 0 >> >>";
  auto with = [&](const std::string& ordering) {
    std::string body = descendant;
    // Fills the single %s with the ordering string.
    body.replace(body.find("%s"), 2, ordering);
    return body;
  };
  const auto korea = font_doc(with("Korea1"));
  const auto map = cid_ordering_cmap(korea.font, cap);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 17056u);
  EXPECT_EQ(map->code_width, 2);
  EXPECT_FALSE(map->pass_through);
  EXPECT_EQ(text_of(map, 1), " ");
  EXPECT_EQ(text_of(map, 18154), "\xED\x9E\xA3");

  for (const char* ordering : {"Japan1", "GB1", "CNS1", "Identity", "korea1", ""})
    EXPECT_FALSE(cid_ordering_cmap(font_doc(with(ordering)).font, cap)) << ordering;

  write_japan1(folder);
  EXPECT_EQ(text_of(cid_ordering_cmap(font_doc(with("Japan1")).font, cap), 633), "\xE4\xBA\x9C");
  // The Ordering must be a string.
  EXPECT_FALSE(cid_ordering_cmap(font_doc("<< /CIDSystemInfo << /Ordering /Japan1 >> >>").font, cap));
  EXPECT_FALSE(cid_ordering_cmap(font_doc("<< /CIDSystemInfo 5 >>").font, cap));
  // Through a reference.
  EXPECT_EQ(text_of(cid_ordering_cmap(font_doc("<< /CIDSystemInfo 2 0 R >>", {"<< /Ordering (Japan1) >>"}).font, cap), 1),
            " ");
}

// The file read is Adobe-<ordering>-UCS2.bcmap, and CID 0x11 falls in the fixture's range from
// 0x10, so it reads B. A file with no pairs, a missing file and a name holding "../" all give
// nullopt.
TEST(LoadUcs2CMap, FileNameAndWidth) {
  BcmapFolder folder;
  write_japan1(folder);
  folder.write("Adobe-Empty-UCS2.bcmap", b({0}));
  const auto map = load_ucs2_cmap("Japan1", cap);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->code_width, 2);
  EXPECT_EQ(text_of(map, 0x11), "B");
  EXPECT_FALSE(load_ucs2_cmap("Empty", cap));
  EXPECT_FALSE(load_ucs2_cmap("Missing", cap));
  EXPECT_FALSE(load_ucs2_cmap("../x", cap));
}

// DescendantFonts points at object 2, the first extra that font_doc adds.
const char* type0 =
    "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding %ENC /DescendantFonts [2 0 R] %MORE >>";
const char* japan_descendant = "<< /Type /Font /Subtype /CIDFontType0 /CIDSystemInfo << /Registry (Adobe) /Ordering "
                               "(Japan1) /Supplement 2 >> >>";

// Replaces each placeholder once. The encoding may be a name or a reference such as "3 0 R" to a
// stream that font_doc adds.
std::string font_with(const std::string& encoding, const std::string& more = "") {
  std::string body = type0;
  body.replace(body.find("%ENC"), 4, encoding);
  body.replace(body.find("%MORE"), 5, more);
  return body;
}

// Codes go to CIDs through the font's CMap and from CIDs to text through the Japan1 collection.
// Identity-H uses the code as the CID, with width 2. The expected values show Test-H sending
// 0x8140 and 0x889F to the texts of CIDs 1 and 633, and 0x41 to 0x43 to A to C, while 0x44 gets
// nothing. The embedded stream's <00> <FF> codespace sets width 1.
TEST(BuildPredefinedCidMap, ByEncoding) {
  BcmapFolder folder;
  write_japan1(folder);
  folder.write("Test-H.bcmap", BcmapBytes().tag(2, 1).num(2).num(0x8140).num(1).num(0x889F).num(633)
                                   .tag(3, 0).num(1).num(0x41).num(2).num(0x10).str());
  // None-H maps one code to CID 5000, which the Japan1 fixture gives no text, so the whole build
  // gives nullopt.
  folder.write("None-H.bcmap", BcmapBytes().tag(2, 1).num(1).num(0x8140).num(5000).str());

  const std::string embedded = "begincodespacerange <00> <FF> endcodespacerange begincidchar <20> 1 endcidchar "
                               "begincidrange <61> <62> 16 endcidrange";
  struct Case {
    const char* name;
    std::string font;
    std::vector<std::string> extra;
    std::vector<std::pair<std::string, std::string>> streams;
    std::vector<std::pair<std::uint16_t, std::string>> expected;
    std::uint8_t width;
  } cases[] = {
      {"Identity-H", font_with("/Identity-H"), {japan_descendant}, {}, {{1, " "}, {0x10, "A"}, {633, "\xE4\xBA\x9C"}}, 2},
      {"named", font_with("/Test-H"), {japan_descendant}, {},
       {{0x8140, " "}, {0x889F, "\xE4\xBA\x9C"}, {0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "<none>"}}, 2},
      {"embedded stream", font_with("3 0 R"), {japan_descendant}, {{"", embedded}},
       {{0x20, " "}, {0x61, "A"}, {0x62, "B"}}, 1},
      {"flate stream", font_with("3 0 R"), {japan_descendant}, {{"/Filter /FlateDecode", testing::deflate(embedded)}},
       {{0x20, " "}}, 1},
  };
  for (const auto& c : cases) {
    const auto doc = font_doc(c.font, c.extra, c.streams);
    const auto map = build_predefined_cid_map(doc.font, doc.doc, cap);
    ASSERT_TRUE(map) << c.name;
    for (const auto& [code, text] : c.expected) EXPECT_EQ(text_of(map, code), text) << c.name << " " << code;
    EXPECT_EQ(map->code_width, c.width) << c.name;
    EXPECT_FALSE(map->pass_through) << c.name;
  }

  // An Encoding that is a reference to a name is not read as a CMap name. Korea1 fails here
  // because the built-in table is not used by this path and no file was written. The name escapes
  // #2E#2E#2F decode to "../".
  struct NoneCase {
    const char* name;
    std::string font;
    std::vector<std::string> extra;
    std::vector<std::pair<std::string, std::string>> streams;
  } none_cases[] = {
      {"no pair finds a text", font_with("/None-H"), {japan_descendant}, {}},
      {"missing CMap", font_with("/Missing-H"), {japan_descendant}, {}},
      {"reference to a name", font_with("3 0 R"), {japan_descendant, "/Identity-H"}, {}},
      {"no Encoding", "<< /Subtype /Type0 /DescendantFonts [2 0 R] >>", {japan_descendant}, {}},
      {"no descendant", "<< /Subtype /Type0 /Encoding /Identity-H >>", {}, {}},
      {"descendant without ordering", font_with("/Identity-H"), {"<< /Subtype /CIDFontType0 >>"}, {}},
      {"ordering without a file", font_with("/Identity-H"),
       {"<< /CIDSystemInfo << /Ordering (Identity) >> >>"}, {}},
      {"Korea1 needs its file here", font_with("/Identity-H"), {"<< /CIDSystemInfo << /Ordering (Korea1) >> >>"}, {}},
      {"stream that fails to decode", font_with("3 0 R"), {japan_descendant}, {{"/Filter /FlateDecode", "nope"}}},
      {"stream without pairs", font_with("3 0 R"), {japan_descendant}, {{"", "begincmap endcmap"}}},
      {"name climbing out", font_with("/#2E#2E#2FTest-H"), {japan_descendant}, {}},
  };
  for (const auto& c : none_cases) {
    const auto doc = font_doc(c.font, c.extra, c.streams);
    EXPECT_FALSE(build_predefined_cid_map(doc.font, doc.doc, cap)) << c.name;
  }
}

TEST(BuildCidFontMap, ProgramPathAndFallbacks) {
  BcmapFolder folder;
  write_japan1(folder);
  // Stands in for the font-program reader: glyph g maps to the letter 'a' + g.
  int calls = 0;
  // Accepts only data beginning with 'P' and gives glyphs 0 to 25 the letters a to z with width 2.
  // calls counts every time it is invoked.
  const ProgramGlyphCMap program = [&](kolvex::ByteView bytes) -> std::optional<UnicodeCMap> {
    ++calls;
    if (bytes.empty() || bytes[0] != 'P') return std::nullopt;
    UnicodeCMap map;
    for (std::uint16_t g = 0; g < 26; ++g) map.singles[g] = std::string(1, static_cast<char>('a' + g));
    map.code_width = 2;
    return map;
  };
  // The descriptor is object 3, and its FontFile2 refers to object 4, the first stream after the
  // two extras.
  const std::string descriptor = "<< /Type /FontDescriptor /FontFile2 4 0 R >>";
  auto descendant = [](const std::string& more) {
    return "<< /Subtype /CIDFontType2 /CIDSystemInfo << /Ordering (Japan1) >> /FontDescriptor 3 0 R " + more + " >>";
  };

  // Worked CIDToGIDMap example: bytes 0 2 0 0 0 read as big-endian pairs give CID 0 glyph 2 ('c')
  // and CID 1 glyph 0 ('a'), and the fifth byte is dropped, so CID 2 gets nothing. The bytes 7F 00
  // 7F 01 name glyphs with no text, so the program's glyph map is kept unchanged. When the program
  // gives no map, its stream fails to decode, or FontFile2 is not a reference, the Japan1
  // collection answers.
  struct Case {
    const char* name;
    std::string font;
    std::vector<std::string> extra;
    std::vector<std::pair<std::string, std::string>> streams;
    std::vector<std::pair<std::uint16_t, std::string>> expected;
  } cases[] = {
      {"program, identity CIDs", font_with("/Identity-H"), {descendant(""), descriptor}, {{"", "Program"}},
       {{0, "a"}, {2, "c"}}},
      {"program through CIDToGIDMap", font_with("/Identity-V"), {descendant("/CIDToGIDMap 5 0 R"), descriptor},
       {{"", "Program"}, {"", b({0, 2, 0, 0, 0})}}, {{0, "c"}, {1, "a"}, {2, "<none>"}}},
      {"CIDToGIDMap giving nothing keeps the glyph map", font_with("/Identity-H"),
       {descendant("/CIDToGIDMap 5 0 R"), descriptor}, {{"", "Program"}, {"", b({0x7F, 0, 0x7F, 1})}}, {{2, "c"}}},
      {"CIDToGIDMap /Identity", font_with("/Identity-H"), {descendant("/CIDToGIDMap /Identity"), descriptor},
       {{"", "Program"}}, {{2, "c"}}},
      {"program gives nothing: ordering", font_with("/Identity-H"), {descendant(""), descriptor}, {{"", "nothing"}},
       {{1, " "}, {0x10, "A"}}},
      {"no FontFile2 reference: ordering", font_with("/Identity-H"),
       {descendant(""), "<< /FontFile2 (inline) >>"}, {}, {{1, " "}}},
      {"FontFile3 is used", font_with("/Identity-H"), {descendant(""), "<< /FontFile3 4 0 R >>"}, {{"", "Program"}},
       {{2, "c"}}},
      {"program that fails to decode: ordering", font_with("/Identity-H"), {descendant(""), descriptor},
       {{"/Filter /FlateDecode", "bad"}}, {{1, " "}}},
  };
  for (const auto& c : cases) {
    const auto doc = font_doc(c.font, c.extra, c.streams);
    const auto map = build_cid_font_map(doc.font, doc.doc, cap, program);
    ASSERT_TRUE(map) << c.name;
    for (const auto& [code, text] : c.expected) EXPECT_EQ(text_of(map, code), text) << c.name << " " << code;
    EXPECT_EQ(map->code_width, 2) << c.name;
  }

  // Only a Type0 font whose Encoding is the name Identity-H or Identity-V, with a descendant, goes
  // on. A named CMap, Identity-H given through a reference, an empty DescendantFonts, or the
  // Identity ordering with no file all give nullopt.
  struct NoneCase {
    const char* name;
    std::string font;
    std::vector<std::string> extra;
  } none_cases[] = {
      {"not Type0", "<< /Subtype /TrueType /Encoding /Identity-H /DescendantFonts [2 0 R] >>", {descendant("")}},
      {"named CMap", font_with("/90ms-RKSJ-H"), {descendant("")}},
      {"reference to Identity-H", font_with("3 0 R"), {descendant(""), "/Identity-H"}},
      {"no descendant", "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [] >>", {}},
      {"unknown ordering", font_with("/Identity-H"), {"<< /CIDSystemInfo << /Ordering (Identity) >> >>"}},
  };
  for (const auto& c : none_cases) {
    const auto doc = font_doc(c.font, c.extra);
    EXPECT_FALSE(build_cid_font_map(doc.font, doc.doc, cap, program)) << c.name;
  }

  // Without a font-program reader the collection answers.
  const auto doc = font_doc(font_with("/Identity-H"), {descendant(""), descriptor}, {{"", "Program"}});
  // With a null reader the Japan1 collection answers for CID 1. calls is cumulative, so the check
  // after it only shows that the earlier cases invoked the callback.
  EXPECT_EQ(text_of(build_cid_font_map(doc.font, doc.doc, cap, nullptr), 1), " ");
  EXPECT_GT(calls, 0);
}

// An empty or one-byte input gives no array, and an odd last byte is dropped. For rekeying, glyph
// 7 has "x" and glyphs 10 to 12 start at 0x41. With map {1, 2, 3} no CID reaches a glyph with
// text, so the result is nullopt. With map {0, 7, 11, 12}, CIDs 1, 2 and 3 get x, B and C, and CID
// 0 gets nothing because glyph 0 has no text.
TEST(CidToGid, ArraysAndRekeying) {
  EXPECT_FALSE(read_be_u16_array(kolvex::as_bytes("")));
  EXPECT_FALSE(read_be_u16_array(kolvex::as_bytes("x")));
  EXPECT_EQ(read_be_u16_array(kolvex::as_bytes(b({1, 2, 3}))), CidToGid({0x0102}));
  EXPECT_EQ(read_be_u16_array(kolvex::as_bytes(b({1, 2, 0xFF, 0xFE}))), CidToGid({0x0102, 0xFFFE}));

  UnicodeCMap glyphs;
  glyphs.singles[7] = "x";
  glyphs.ranges = {{10, 12, 0x41}};
  EXPECT_FALSE(rekey_glyph_cmap_by_cid(glyphs, CidToGid{1, 2, 3}));
  const auto rekeyed = rekey_glyph_cmap_by_cid(glyphs, CidToGid{0, 7, 11, 12});
  ASSERT_TRUE(rekeyed);
  EXPECT_EQ(rekeyed->size(), 3u);
  EXPECT_EQ(text_of(rekeyed, 1), "x");
  EXPECT_EQ(text_of(rekeyed, 2), "B");
  EXPECT_EQ(rekeyed->code_width, 2);

  // Past 65,536 entries CIDs wrap: a later text replaces, a later gap does not.
  CidToGid wrapping(65536 + 2, 0);
  wrapping[1] = 7;
  wrapping[65536] = 10;
  wrapping[65537] = 0;
  const auto wrapped = rekey_glyph_cmap_by_cid(glyphs, wrapping);
  ASSERT_TRUE(wrapped);
  // Index 65536 wraps to CID 0 and glyph 10 gives A. Index 65537 wraps to CID 1 but glyph 0 has no
  // text, so the x from index 1 stays.
  EXPECT_EQ(text_of(wrapped, 0), "A");
  EXPECT_EQ(text_of(wrapped, 1), "x");
}

}  // namespace
}  // namespace morvath
