// The passes before the body: code page, font character sets, style sheet
// and list tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/rtf/encodings.h"
#include "formats/rtf/list_tables.h"
#include "formats/rtf/style_sheet.h"
#include "rtf_test_util.h"

namespace {

using namespace converter;
using rtf_test::bytes_of;
using namespace std::string_literals;

std::string_view default_name(std::string_view rtf) { return rtf_default_encoding(bytes_of(rtf)).name; }

TEST(RtfDocumentTables, DefaultEncodingIsTheFirstCodePageWithANumber) {
  EXPECT_EQ(default_name("{\\rtf1\\ansi x}"), "windows-1252");
  EXPECT_EQ(default_name("{\\rtf1{\\fonttbl{\\f0\\ansicpg1251 A;}}}"), "windows-1251");
  EXPECT_EQ(default_name("{\\rtf1\\ansicpg0\\ansicpg1251}"), "windows-1252");
  EXPECT_EQ(default_name("{\\rtf1\\ansicpg\\ansicpg936}"), "GBK");
  EXPECT_EQ(default_name("{\\rtf1\\ansicpg932}"), "Shift_JIS");
  EXPECT_EQ(default_name("{\\rtf1\\ansicpg1259}"), "windows-1252");
}

TEST(RtfDocumentTables, FontCharsets) {
  const TextEncoding def = *encoding_for_label("windows-1252");
  const std::string rtf =
      "{\\rtf1{\\fonttbl\\fcharset204{\\f1\\fcharset204 A;}{\\f2\\fcharset136 B;}"
      "{\\f3\\fcharset204 C;}{\\f3\\fcharset0 C;}{\\f\\fcharset128 D;}}}";
  const auto fonts = rtf_read_font_table(bytes_of(rtf), def);
  EXPECT_EQ(fonts.at(1).name, "windows-1251");
  EXPECT_EQ(fonts.at(2).name, "Big5");
  EXPECT_EQ(fonts.at(3).name, "windows-1252");
  EXPECT_EQ(fonts.size(), 3u);
}

TEST(RtfDocumentTables, StyleSheetEntriesAndResolution) {
  const TextEncoding def = *encoding_for_label("windows-1252");
  const std::string rtf =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\outlinelevel0 heading 1;}"
      "{\\s2\\outlinelevel1\\sbasedon1 heading 2;;}{\\s3\\outlinelevel9\\i0\\sbasedon3 loop;}"
      "{\\s4\\sbasedon77 orphan;}{\\s5\\sbasedon2{\\*\\x ignored}Quote;}{\\cs6\\b char;}"
      "{\\s7\\sbasedon222\\i Source Code;}}}";
  const auto styles = rtf_read_style_sheet(bytes_of(rtf), def);
  EXPECT_EQ(styles.size(), 7u);
  EXPECT_EQ(styles.at(2).heading, 2);
  EXPECT_EQ(styles.at(2).based_on, 1);
  EXPECT_FALSE(styles.at(3).heading);
  EXPECT_EQ(styles.at(5).block_style, BlockStyle::Quote);
  EXPECT_EQ(styles.at(7).block_style, BlockStyle::Code);
  EXPECT_FALSE(styles.at(7).based_on);

  const auto resolved = rtf_resolve_styles(styles);
  EXPECT_EQ(resolved.at(2).heading, 2);
  EXPECT_EQ(resolved.at(2).flags.bold, flag_on);
  EXPECT_EQ(resolved.at(5).heading, 2);
  EXPECT_EQ(resolved.at(5).flags.bold, flag_on);
  EXPECT_EQ(resolved.at(5).block_style, BlockStyle::Quote);
  EXPECT_EQ(resolved.at(3).flags.italic, flag_off);
  EXPECT_EQ(resolved.at(3).flags.bold, flag_unset);
  EXPECT_FALSE(resolved.at(4).heading);
}

TEST(RtfDocumentTables, StyleNamesDecodeInTheCodePageUnlessMarked) {
  const std::string gbk = "{\\rtf1{\\stylesheet{\\s1 \\'c4\\'e3;}{\\s2 \\'ff\\'fe\\'41\\'00;}}}";
  const auto styles = rtf_read_style_sheet(bytes_of(gbk), *encoding_for_label("gbk"));
  EXPECT_EQ(styles.size(), 2u);
  // The names themselves only show through the block style; decode directly.
  EXPECT_EQ(rtf_decode_bytes(std::vector<std::uint8_t>{0xC4, 0xE3}, *encoding_for_label("gbk")), "\u4f60");
  EXPECT_EQ(rtf_decode_bytes(std::vector<std::uint8_t>{0xFF, 0xFE, 0x41, 0x00}, *encoding_for_label("gbk")), "A");
  EXPECT_EQ(rtf_decode_bytes(std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, *encoding_for_label("gbk")),
            "\u00e9");
}

TEST(RtfDocumentTables, LongStyleChainsStopAfterSixtyFourStyles) {
  // 100,000 styles each based on the one before: the walk is capped, so the
  // heading set on the first style reaches only the first 64 of the chain.
  std::string rtf = "{\\rtf1{\\stylesheet{\\s0\\outlinelevel2 base;}";
  for (int i = 1; i < 100000; ++i) rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i - 1) + " s;}";
  rtf += "}}";
  const auto resolved = rtf_resolve_styles(rtf_read_style_sheet(bytes_of(rtf), *encoding_for_label("utf-8")));
  ASSERT_EQ(resolved.size(), 100000u);
  EXPECT_EQ(resolved.at(63).heading, 3);
  EXPECT_FALSE(resolved.at(64).heading);
  EXPECT_FALSE(resolved.at(99999).heading);
}

std::string parts(const RtfTemplate& t);

std::string parts(const std::vector<RtfTemplatePart>& t) {
  std::string out;
  for (const RtfTemplatePart& p : t) out += p.is_level ? "<" + std::to_string(p.level) + ">" : "'" + p.literal + "'";
  return out;
}

std::string parts(const RtfTemplate& t) { return t ? parts(*t) : ""; }

TEST(RtfDocumentTables, LevelText) {
  const TextEncoding enc = *encoding_for_label("windows-1252");
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(parts(rtf_parse_leveltext(Bytes{2, 0, '.', ';'}, Bytes{1, ';'}, enc)), "<0>'.'");
  EXPECT_EQ(parts(rtf_parse_leveltext(Bytes{200, 0, '.', 1}, Bytes{1, 3}, enc)), "<0>'.'<1>");
  EXPECT_EQ(parts(rtf_parse_leveltext(Bytes{3, 0, 1, 2}, Bytes{2}, enc)), "'\x00'<1>'\x02'"s);
  EXPECT_EQ(parts(rtf_parse_leveltext(Bytes{}, Bytes{1}, enc)), "");
  EXPECT_EQ(parts(rtf_parse_leveltext(Bytes{1, 0x95}, Bytes{}, enc)), "'\u2022'");
}

std::string list_table(const std::string& levels, const std::string& overrides) {
  return "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1" + levels + "\\listid7}}{\\*\\listoverridetable" + overrides +
         "}}";
}

TEST(RtfDocumentTables, ListsAndOverrides) {
  const TextEncoding enc = *encoding_for_label("windows-1252");
  const std::string decimal = "{\\listlevel\\levelnfc0\\levelstartat2{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}";
  const std::string bullet_23 = "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'95;}{\\levelnumbers;}}";
  const std::string plain = "{\\listlevel{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}";
  const std::string rtf = list_table(decimal + bullet_23 + plain,
                                     "{\\listoverride\\listid7\\ls1}"
                                     "{\\listoverride\\listid7\\ls2{\\lfolevel\\levelnfc4\\levelstartat3}"
                                     "{\\lfolevel\\levelstartat-2}}"
                                     "{\\listoverride\\listid99\\ls3}"
                                     "{\\listoverride\\listid7\\ls4{\\lfolevel\\levelnfc1}}{\\listoverride\\listid7\\ls4}");
  const auto lists = rtf_read_list_tables(bytes_of(rtf), enc);
  ASSERT_EQ(lists.size(), 4u);
  const RtfListDefinition& one = lists.at(1);
  EXPECT_EQ(one[0].style, 1);
  EXPECT_EQ(one[0].start, 2u);
  EXPECT_EQ(parts(one[0].parts), "<0>'.'");
  EXPECT_EQ(one[1].style, 0);
  EXPECT_EQ(parts(one[1].parts), "");
  EXPECT_EQ(one[2].style, 0);  // no \levelnfc: a bullet level
  EXPECT_EQ(parts(one[2].parts), "");

  const RtfListDefinition& two = lists.at(2);
  EXPECT_EQ(two[0].style, 2);
  EXPECT_EQ(two[0].start, 3u);
  EXPECT_EQ(parts(two[0].parts), "<0>'.'");
  EXPECT_EQ(two[1].start, 0u);

  const RtfListDefinition& three = lists.at(3);
  for (const RtfListLevel& l : three) {
    EXPECT_EQ(l.style, 0);
    EXPECT_EQ(l.start, 1u);
  }
  // The later override of the same number wins.
  EXPECT_EQ(lists.at(4)[0].style, 1);
}

TEST(RtfDocumentTables, ListWithoutIdStoresNothing) {
  const std::string rtf =
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}}}{\\*\\listoverridetable{\\listoverride\\ls1}}}";
  EXPECT_TRUE(rtf_read_list_tables(bytes_of(rtf), *encoding_for_label("windows-1252")).empty());
}

}  // namespace
