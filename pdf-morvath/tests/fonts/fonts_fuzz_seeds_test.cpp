// Writes seed inputs for the font fuzz targets when KOLVEX_FUZZ_SEEDS is
// set: font programs, text and binary CMaps, documents with font
// dictionaries of every kind, and strings with the maps to decode them.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fonts/bcmap_fixture.h"
#include "fonts/cid_cmap.h"
#include "fonts/sfnt/font_file.h"
#include "fonts/tounicode_cmap.h"
#include "support/content_pdf.h"
#include "support/fuzz_seed_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"
#include "support/type1_builder.h"

namespace morvath::testing {
namespace {

// Copies a byte buffer into a std::string, so builder output can sit in NamedSeeds beside text
// seeds.
std::string str(const kolvex::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// In each CmapRecord, the first two numbers are the sfnt cmap platform and encoding IDs, such as
// 3, 1 for the Windows BMP subtable and 3, 10 for full Unicode. Each record pairs those IDs with a
// subtable of a different format.
TEST(FontsFuzzSeeds, Sfnt) {
  using namespace test_support;
  // The format 4 subtable has three segments: 0x41–0x5A shifted by −0x40, 0x61–0x63 through the
  // explicit glyph list 7, 8, 9, and the closing 0xFFFF segment that format 4 ends with.
  const CmapRecord format4{
      3, 1, cmap_format4({{0x41, 0x5A, -0x40, {}}, {0x61, 0x63, 0, {7, 8, 9}}, {0xFFFF, 0xFFFF, 1, {}}})};
  const CmapRecord format0{1, 0, cmap_format0({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})};
  const CmapRecord format12{3, 10, cmap_groups(12, {{0x20, 0x7E, 1}, {0x1F600, 0x1F64F, 100}})};
  // Wide, though not all of Unicode: that costs a tenth of a second a run.
  const CmapRecord wide12{3, 10, cmap_groups(12, {{0, 0x3FFF, 1}, {0x10000, 0x10FFF, 0x10000}})};
  const CmapRecord format13{0, 6, cmap_groups(13, {{0x4E00, 0x9FFF, 3}})};
  // Format 6 is a trimmed table starting at code 0xF020 with four glyphs, and format 10 starts at
  // 0x10000 with two.
  const CmapRecord format6{3, 0, cmap_format6(0xF020, {1, 2, 3, 4})};
  const CmapRecord format10{0, 4, cmap_format10(0x10000, {5, 6})};
  const CmapRecord format2{3, 2, cmap_format2({0, 0, 1}, {{0, {}}, {0x40, {10, 11, 12}}})};
  // Formats 14 and 8 carry only a header; both go into the header_only font.
  const CmapRecord format14{0, 5, cmap_header_only(14)};
  const CmapRecord format8{3, 1, cmap_header_only(8)};
  // This is a font whose cmap is joined by maxp, post and OS/2 tables. maxp declares four glyphs
  // to match the four post format 2 names, which cover a plain name, a dotted suffix and a uni
  // name.
  const std::vector<SfntTable> named = {{"cmap", make_cmap({format4})},
                                        {"maxp", maxp_table(4)},
                                        {"post", post_format2_names({".notdef", "A", "B.sc", "uni0041"})},
                                        {"OS/2", os2_bytes(0x21)}};
  // wide12 appears twice in one font. refused.ttf uses the same tables as named.ttf but passes the
  // sfnt version 0x12345678, the only program the loop below expects to fail. true.ttf and
  // post3.ttf pass other version and table values.
  const NamedSeeds seeds = {
      {"format4.ttf", str(make_font_with_cmap({format4}))},
      {"format0_and_4.ttf", str(make_font_with_cmap({format0, format4}))},
      {"format12.ttf", str(make_font_with_cmap({format12}))},
      {"wide12.ttf", str(make_font_with_cmap({wide12, wide12}))},
      {"format13.ttf", str(make_font_with_cmap({format13}))},
      {"symbol6.ttf", str(make_font_with_cmap({format6}))},
      {"format10.ttf", str(make_font_with_cmap({format10}))},
      {"format2.ttf", str(make_font_with_cmap({format2}))},
      {"header_only.ttf", str(make_font_with_cmap({format14, format8}))},
      {"named.ttf", str(make_sfnt(0x00010000, named))},
      {"true.ttf", str(make_sfnt(0x74727565, {{"cmap", make_cmap({format0})}, {"maxp", maxp_table(9)}}))},
      {"post3.ttf",
       str(make_sfnt(0x00010000, {{"post", post_table(0x00030000, -12.5)}, {"OS/2", os2_bytes(0x01, 40)}}))},
      {"post2_strings.ttf",
       str(make_sfnt(0x00010000, {{"maxp", maxp_table(3)}, {"post", post_format2(0, {0, 36, 258}, {"my.glyph"})}}))},
      {"otto.otf", str(make_otto({"A", "B", "f_i"}, {{"cmap", make_cmap({format4})}}))},
      {"collection.ttc", str(make_collection({named, {{"cmap", make_cmap({format12})}}}))},
      {"refused.ttf", str(make_sfnt(0x12345678, named))},
  };
  // Every program but the refused one is read, so the fuzzer starts inside the tables.
  for (const auto& [name, bytes] : seeds)
    EXPECT_EQ(sfnt::FontFile::parse(kolvex::as_bytes(bytes)).has_value(), name != "refused.ttf") << name;
  // EXPECT failures do not stop the test, so the seeds are written even if a parse expectation
  // fails.
  write_seeds("sfnt", seeds);
}

// These are bare CFF name indexes built with a trailing argument of 2, 3 or 4; the last two match
// the offsets3 and offsets4 names. They are joined by an empty name, a whole CFF font and an OTTO
// wrapper.
TEST(FontsFuzzSeeds, CffName) {
  using namespace test_support;
  write_seeds("cff_name", {
                              {"one_name", str(bare_cff_names({"ABCDEF+Minion-Bold"}))},
                              {"two_names", str(bare_cff_names({"First-Italic", "Second"}, 2))},
                              {"offsets3", str(bare_cff_names({"Wide"}, 3))},
                              {"offsets4", str(bare_cff_names({"Widest-BoldItalic"}, 4))},
                              {"empty_name", str(bare_cff_names({""}))},
                              {"whole_font", str(cff_font("Body-Regular", {"A", "B", "bullet"}))},
                              {"otto", str(make_otto({"a", "b"}))},
                          });
}

// Each Type 1 program's built-in encoding maps the listed codes to glyph names. They include plain
// letters, TeX-style low codes such as 11 to ff, names in the uni, u, g-number, suffixed and
// ligature forms, and an empty encoding. Two CFF fonts, one with glyphs and one without, follow.
TEST(FontsFuzzSeeds, BuiltinEncoding) {
  using namespace test_support;
  write_seeds(
      "builtin_encoding",
      {
          {"type1_letters", type1_program({{65, "A"}, {66, "B"}, {97, "a"}})},
          {"type1_tex", type1_program({{0, "Gamma"},
                                       {11, "ff"},
                                       {12, "fi"},
                                       {13, "fl"},
                                       {27, "ffi"},
                                       {60, "exclamdown"},
                                       {123, "endash"},
                                       {124, "emdash"}})},
          {"type1_odd_names",
           type1_program({{1, "uni0041"}, {2, "u1F600"}, {3, "g123"}, {4, "A.sc"}, {5, "f_f_i"}, {200, "zzz"}})},
          {"type1_empty", type1_program({})},
          {"cff_glyphs", str(cff_font("Bare", {"A", "B", "C", "bullet"}))},
          {"cff_no_glyphs", str(cff_font("Nothing", {}))},
      });
}

// head and tail wrap each body in the CIDInit resource frame of a ToUnicode CMap.
TEST(FontsFuzzSeeds, ToUnicodeCmap) {
  const std::string head =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <</Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0>> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n";
  const std::string tail = "\nendcmap CMapName currentdict /CMap defineresource pop end end";
  // The seeds cover a bfchar with a two-character destination, a bfrange with an array
  // destination, a one-byte codespace, a surrogate-pair destination, a full 0000–FFFF range, and a
  // usecmap with no frame. A malformed body holds bad hex, a reversed range and an unclosed block,
  // and a last body mixes one- and two-byte codespaces.
  const NamedSeeds seeds = {
      {"bfchar", head +
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                     "3 beginbfchar <0003> <0020> <0024> <0041> <0102> <00660069> endbfchar" +
                     tail},
      {"bfrange", head + "2 beginbfrange <0010> <0011> [<0061> <0062>] <0020> <0030> <0041> endbfrange" + tail},
      {"one_byte", head +
                       "1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "beginbfrange <20> <7E> <0020> endbfrange beginbfchar <80> <20AC> endbfchar" +
                       tail},
      {"surrogates", head + "beginbfchar <0001> <D83DDE00> <0002> <05D005D1> endbfchar" + tail},
      {"rtl_range", head + "beginbfrange <0100> <011A> <05D0> endbfrange" + tail},
      {"wide_range", head + "beginbfrange <0000> <FFFF> <0000> endbfrange" + tail},
      {"usecmap", "/Adobe-Japan1-UCS2 usecmap beginbfchar <0041> <0061> endbfchar"},
      {"malformed", head + "beginbfchar <0001> <zz> <0002> endbfchar beginbfrange <0002> <0001> "
                           "<00410042> endbfrange beginbfchar <9999> <0039> endbfchar beginbfchar <0005>"},
      {"mixed_widths",
       "begincodespacerange <00> <80> <8140> <FFFF> endcodespacerange "
       "beginbfchar <41> <0041> <8140> <3000> endbfchar"},
  };
  // Every seed, the malformed and unframed ones included, must still give a value when the second
  // argument is 1 << 20, that is 1048576.
  for (const auto& [name, bytes] : seeds)
    EXPECT_TRUE(parse_tounicode_cmap(kolvex::as_bytes(bytes), 1 << 20).has_value()) << name;
  write_seeds("tounicode_cmap", seeds);
}

// The head adds the PostScript resource header line and sets CMapName and WMode 0 before the body.
TEST(FontsFuzzSeeds, CidCmap) {
  const std::string head =
      "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin 12 dict begin "
      "begincmap /CMapName /Test-H def /WMode 0 def\n";
  const std::string tail = "\nendcmap CMapName currentdict /CMap defineresource pop end end";
  // The seeds cover code ranges, single codes, mixed one- and two-byte codespaces, and an identity
  // range over 0000–FFFF. The usecmap and bad_tokens bodies have no frame at all; the latter has a
  // non-number CID, a code with no CID and a reversed range.
  const NamedSeeds seeds = {
      {"ranges", head +
                     "1 begincodespacerange <8140> <FCFC> endcodespacerange\n"
                     "2 begincidrange <8140> <817E> 633 <8180> <81AC> 696 endcidrange" +
                     tail},
      {"chars", head + "begincidchar <20> 1 <21> 2 <8140> 633 endcidchar" + tail},
      {"one_and_two_bytes", head +
                                "2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange "
                                "begincidrange <20> <7E> 1 endcidrange begincidchar <8140> 633 endcidchar" +
                                tail},
      {"identity", head + "begincidrange <0000> <FFFF> 0 endcidrange" + tail},
      {"usecmap", "/UniJIS-UCS2-H usecmap begincidchar <7777> 1 endcidchar"},
      {"bad_tokens", "begincidchar <20> x <21> 9 <22> endcidchar begincidrange <0002> <0001> 5 endcidrange"},
  };
  // As with the ToUnicode seeds, every body, the bad ones included, must parse to a value.
  for (const auto& [name, bytes] : seeds) EXPECT_TRUE(parse_cid_cmap(kolvex::as_bytes(bytes)).has_value()) << name;
  write_seeds("cid_cmap", seeds);
}

// Each binary CMap seed is built by chaining BcmapBytes calls: tag, then numbers, raw byte runs,
// or a usecmap name. cid_ranges chains tags 0 to 3 in one stream. comments puts a text record and
// a lone 0xE5 byte before the data.
TEST(FontsFuzzSeeds, Bcmap) {
  const auto b = bytes_of;
  write_seeds(
      "bcmap",
      {
          {"chars", BcmapBytes().tag(4, 1).num(2).num(1).raw(b({0, 0x41})).num(2).raw(b({0, 0x42})).str()},
          {"latin1_text", BcmapBytes().tag(4, 2).num(1).num(5).raw("ABC").str()},
          {"range", BcmapBytes().tag(5, 1).num(1).num(0x10).num(1).raw(b({0, 0x41})).str()},
          {"spread", BcmapBytes().tag(5, 5).num(1).num(0xFFFE).num(5).raw(b({0, 0x41, 0, 0x42, 0, 0x43})).str()},
          {"code_to_cid", BcmapBytes().tag(2, 1).num(2).num(0x8140).num(1).num(0x889F).num(633).str()},
          {"cid_ranges", BcmapBytes()
                             .tag(0, 1)
                             .num(1)
                             .num(0)
                             .num(0xFFFF)
                             .tag(1, 0)
                             .num(1)
                             .num(0)
                             .num(1)
                             .num(2)
                             .tag(2, 1)
                             .num(1)
                             .num(5)
                             .num(6)
                             .num(7)
                             .tag(3, 0)
                             .num(1)
                             .num(1)
                             .num(2)
                             .num(3)
                             .str()},
          {"usecmap", BcmapBytes().usecmap("Base-UCS2").tag(4, 1).num(1).num(2).raw(b({0, 0x5A})).str()},
          {"comments", BcmapBytes().text(0, "hello").raw(b({0xE5})).tag(4, 1).num(1).num(9).raw(b({0, 0x5A})).str()},
          {"surrogate", BcmapBytes().tag(5, 1).num(1).num(0x10).num(1).raw(b({0xD8, 0x3D})).str()},
      });
}

// Pages whose fonts take every road of the font tables: Differences, the
// standard encodings, widths of simple and composite fonts, Type 3, and
// embedded programs.
std::string font_kinds_pdf() {
  // The catalog and tree numbers are reserved first so the page can name its parent before the
  // tree's contents exist. set fills both at the end, once the page number is known.
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  // The embedded Type 1 program maps codes 65, 66 and 67 to A, fi and uni05D0.
  const int type1 =
      w.add_stream("/Length1 0/Length2 0/Length3 0", type1_program({{65, "A"}, {66, "fi"}, {67, "uni05D0"}}));
  // This TrueType program's only cmap is a 3, 0 format 4 subtable over 0xF041–0xF05A with a delta
  // of 0x0FC0.
  const int truetype = w.add_stream(
      "", str(test_support::make_font_with_cmap(
              {{3, 0, test_support::cmap_format4({{0xF041, 0xF05A, 0x0FC0, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})));
  // There are nine dictionaries: Helvetica with Differences over WinAnsiEncoding and its own
  // widths; Times-Bold on MacRomanEncoding; a subset Type1 with the embedded program; a symbolic
  // TrueType; an Identity-H Type0 with DW and W; a Japanese Type0 on a named CMap; a Type 3 font;
  // Symbol; and ZapfDingbats, whose Differences is a number rather than an array.
  const std::string fonts[] = {
      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding<</Type/Encoding/BaseEncoding/WinAnsiEncoding"
      "/Differences[65/Alpha/B 128/bullet/uni20AC/g7/.notdef]>>/FirstChar 32/LastChar 34/Widths[250 300 400]>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Times-Bold/Encoding/MacRomanEncoding>>",
      "<</Type/Font/Subtype/Type1/BaseFont/ABCDEF+Custom/Encoding/StandardEncoding/FontDescriptor<</Type/FontDescriptor"
      "/FontName/ABCDEF+Custom/Flags 4/ItalicAngle -12/FontFile " +
          ref(type1) + ">>>>",
      "<</Type/Font/Subtype/TrueType/BaseFont/Symbolic/FirstChar 65/LastChar 66/Widths[600 600]/FontDescriptor"
      "<</Type/FontDescriptor/FontName/Symbolic/Flags 4/FontFile2 " +
          ref(truetype) + ">>>>",
      "<</Type/Font/Subtype/Type0/BaseFont/Composite/Encoding/Identity-H/DescendantFonts[<</Type/Font"
      "/Subtype/CIDFontType2/BaseFont/Composite/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
      "/DW 1000/W[1[500 600]10 20 250]/CIDToGIDMap/Identity>>]>>",
      "<</Type/Font/Subtype/Type0/BaseFont/Japanese/Encoding/90ms-RKSJ-H/DescendantFonts[<</Type/Font"
      "/Subtype/CIDFontType0/CIDSystemInfo<</Registry(Adobe)/Ordering(Japan1)/Supplement 2>>>>]>>",
      "<</Type/Font/Subtype/Type3/FontBBox[0 0 1 1]/FontMatrix[0.001 0 0 0.001 0 0]/CharProcs<<>>"
      "/Encoding<</Differences[1/a/b/c]>>/FirstChar 1/LastChar 3/Widths[500 500 500]>>",
      "<</Type/Font/Subtype/Type1/BaseFont/Symbol>>",
      "<</Type/Font/Subtype/Type1/BaseFont/ZapfDingbats/Encoding<</Differences 5>>>>",
  };
  std::string font_entries;
  std::string content = "BT ";
  // Font i is named F(i + 1), from F1 to F9. Each gets a Tf at size 10, a Td whose second operand
  // is 700 − 20·i (700 for F1 down to 540 for F9), and the same four bytes A, B, 0x80, 0x01. These
  // hit the Differences entries at 65, 66 and 128 where a font has them, and code 1 in the Type 3
  // font.
  for (std::size_t i = 0; i < std::size(fonts); ++i) {
    const std::string name = "F" + std::to_string(i + 1);
    font_entries += "/" + name + " " + ref(w.add(fonts[i]));
    content += "/" + name + " 10 Tf 72 " + std::to_string(700 - 20 * static_cast<int>(i)) + " Td (AB\x80\x01) Tj ";
  }
  content += "ET";
  // The content stream is added after the loop, so it holds a line for every font.
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<<" + font_entries + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

TEST(FontsFuzzSeeds, SimpleFonts) {
  // The font kinds document joins the shared small document seeds under simple_fonts.
  write_seeds("simple_fonts", joined({{"font_kinds.pdf", font_kinds_pdf()}}, small_document_seeds()));
}

// The fallback target's input: a head that builds the maps, then strings.
class FallbackInput {
 public:
  // One map of the head: a flags byte, whose default of 2 the note ties to two-byte codes;
  // code-to-text singles; and ranges given as first code, last code and a base value.
  struct Map {
    unsigned flags = 2;  // code width 2
    std::vector<std::pair<std::uint16_t, std::string>> singles;
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> ranges;
  };
  // Writes the head: the input's flags byte, then for each map its flags and its singles, each as
  // a code, a text length and the text. The ranges follow, each as a first code, a last code and a
  // four-byte base. Every count and length takes one byte.
  FallbackInput(unsigned flags, const std::vector<Map>& maps) {
    bytes_.byte(flags);
    for (const Map& map : maps) {
      bytes_.byte(map.flags).byte(static_cast<unsigned>(map.singles.size()));
      for (const auto& [code, text] : map.singles) {
        u16(code);
        bytes_.byte(static_cast<unsigned>(text.size())).raw(text);
      }
      bytes_.byte(static_cast<unsigned>(map.ranges.size()));
      for (const auto& [first, last, base] : map.ranges) u16(first).u16(last).u32(base);
    }
  }
  // Appends a one-byte entry count, then a one-byte code and a four-byte value per entry. The
  // builder methods append in call order. Every seed calls table or key first, then base_font,
  // then shown.
  FallbackInput& table(const std::vector<std::pair<unsigned, std::uint32_t>>& entries) {
    bytes_.byte(static_cast<unsigned>(entries.size()));
    for (const auto& [code, value] : entries) {
      bytes_.byte(code);
      u32(value);
    }
    return *this;
  }
  FallbackInput& key(std::uint32_t value) { return u32(value); }
  FallbackInput& base_font(unsigned index) {
    bytes_.byte(index);
    return *this;
  }
  // Prefixes the text with a one-byte length. An empty string writes only the 0, as in the last
  // garbled string.
  FallbackInput& shown(const std::string& s) {
    bytes_.byte(static_cast<unsigned>(s.size())).raw(s);
    return *this;
  }
  std::string str() const { return bytes_.str(); }

 private:
  // v >> 8 is written before v, so each value is big-endian, 0x05D0 as 05 then D0, provided byte
  // keeps the low eight bits.
  FallbackInput& u16(std::uint16_t v) {
    bytes_.byte(v >> 8).byte(v);
    return *this;
  }
  // The high half goes first, so 0x000005D0 becomes 00 00 05 D0.
  FallbackInput& u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
  }
  SeedBytes bytes_;
};

TEST(FontsFuzzSeeds, FallbackDecoding) {
  using Map = FallbackInput::Map;
  // letters maps codes 0x41, 0x42 and 0x03 to text and the range 0x44–0x5A onto a base of 0x44.
  // hebrew maps 0x0100–0x011A onto 0x05D0 onward. one_byte uses flags 1. pass_through sets 4 | 2
  // with no entries.
  const Map letters{2, {{0x0041, "A"}, {0x0042, "B"}, {0x0003, " "}}, {{0x0044, 0x005A, 0x44}}};
  const Map hebrew{2, {}, {{0x0100, 0x011A, 0x05D0}}};
  const Map one_byte{1, {{0x41, "a"}, {0x20, " "}}, {{0x61, 0x7A, 0x61}}};
  const Map pass_through{4 | 2, {}, {}};
  // two_byte passes its string with an explicit length of 8, because the zero bytes would cut a C
  // string short at the first zero. Its codes 0x0041, 0x0042, 0x0003 and 0x0044 hit both the
  // singles and the range of letters. rtl shows codes 0x0100–0x0102 of the hebrew range, then an
  // odd three-byte string. The other seeds add a key, table lines before base_font, and an empty
  // last string.
  write_seeds("fallback_decoding", {
                                       {"two_byte", FallbackInput(0, {letters})
                                                        .base_font(3)
                                                        .shown(std::string("\0A\0B\0\x03\0D", 8))
                                                        .shown("AB")
                                                        .shown("\x80\x93 text")
                                                        .str()},
                                       {"rtl", FallbackInput(1, {hebrew, letters})
                                                   .base_font(0)
                                                   .shown(std::string("\x01\x00\x01\x01\x01\x02", 6))
                                                   .shown("\x01\x05\x01")
                                                   .str()},
                                       {"windows_c1", FallbackInput(4 | 8, {one_byte})
                                                          .table({{0x80, 0x20AC}, {0x93, 0x201C}})
                                                          .base_font(3)
                                                          .shown("\x93quoted\x94 \x80 5")
                                                          .shown("plain words here")
                                                          .str()},
                                       {"keyed", FallbackInput(16 | 2, {letters, one_byte, pass_through})
                                                     .key(7)
                                                     .base_font(1)
                                                     .shown(std::string("\0A", 2))
                                                     .shown("\xF0\x9F\x98\x80")
                                                     .str()},
                                       {"reader_table", FallbackInput(32 | 64, {pass_through})
                                                            .table({{65, 0x3B1}, {66, 0x3B2}})
                                                            .base_font(2)
                                                            .shown("AB")
                                                            .shown("ABBA")
                                                            .str()},
                                       {"symbols", FallbackInput(8 | 32, {one_byte})
                                                       .table({{0xB7, 0x2022}})
                                                       .table({{0x41, 0x41}})
                                                       .base_font(1)
                                                       .shown("\xB7 item")
                                                       .shown("J K L")
                                                       .str()},
                                       {"garbled", FallbackInput(0, {letters})
                                                       .base_font(0)
                                                       .shown("\x03\x11\x22\x33\x44\x55")
                                                       .shown("qzxv wkjp")
                                                       .shown("")
                                                       .str()},
                                   });
}

}  // namespace
}  // namespace morvath::testing
