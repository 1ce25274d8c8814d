#include "fonts/simple_encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fonts/font_decoder.h"
#include "fonts/page_font_encodings.h"
#include "font_objects.h"

namespace morvath {
namespace {

using testing::FontObjects;

std::map<int, char32_t> entries(const CodeTable& table) {
  std::map<int, char32_t> out;
  for (int code = 0; code < 256; ++code) {
    if (const auto ch = table.get(static_cast<std::uint8_t>(code))) out[code] = *ch;
  }
  return out;
}

// Object 1 is the font with the given Encoding value; object 2 an integer
// that references can point at.
std::optional<EncodingDifferences> read(const std::string& encoding, const std::string& base_font = "/F") {
  FontObjects objects({"<</Type/Font/Subtype/Type1/BaseFont" + base_font + "/Encoding " + encoding + ">>", "65"});
  return simple_font_encoding(objects.object(1));
}

TEST(SimpleFontEncoding, DifferencesWalk) {
  struct Case {
    const char* differences;
    std::map<int, char32_t> expected;
  } cases[] = {
      {"[65 /A /B 66 /C]", {{65, U'A'}, {66, U'C'}}},
      {"[/A /B]", {{0, U'A'}, {1, U'B'}}},
      {"[255 /a /b]", {{255, U'a'}, {0, U'b'}}},
      {"[300 /x]", {{44, U'x'}}},
      {"[256 /x]", {{0, U'x'}}},
      {"[-1 /x]", {{255, U'x'}}},
      {"[-9223372036854775807 /x]", {{1, U'x'}}},
      {"[40 /A 65.0 /B]", {{40, U'A'}, {41, U'B'}}},
      {"[40 /nosuchglyph /B]", {{41, U'B'}}},
      {"[40 (str) [1] <<>> true null /B]", {{40, U'B'}}},
      // A reference is skipped even when it leads to an integer.
      {"[40 2 0 R /B]", {{40, U'B'}}},
      {"[10 /fi /uni20AC /A.sc]", {{10, 0xFB01}, {11, 0x20AC}, {12, U'A'}}},
      {"[]", {}},
  };
  for (const auto& c : cases) {
    const auto d = read(std::string("<</Differences ") + c.differences + ">>");
    ASSERT_TRUE(d) << c.differences;
    EXPECT_EQ(entries(d->codes), c.expected) << c.differences;
  }
}

TEST(SimpleFontEncoding, CodeNumberedNamesAreNotDingbats) {
  struct Case {
    const char* differences;
    std::map<int, char32_t> expected;
  } cases[] = {
      // Every name is "a" and its own code: the names say nothing.
      {"[49 /a49 /.notdef 192 /a192 /.notdef /a194]", {}},
      // A lone such name, or one among real names, keeps the dingbat list.
      {"[192 /a192]", {{192, 0x279A}}},
      {"[192 /a192 /a193 /A]", {{192, 0x279A}, {193, 0x27AA}, {194, U'A'}}},
      // Off by one from the code, or with a leading zero: dingbats as before.
      {"[48 /a49 /a50]", {{48, 0x2736}, {49, 0x2737}}},
      {"[49 /a049 /a50]", {{50, 0x2737}}},
  };
  for (const auto& c : cases) {
    const auto d = read(std::string("<</Differences ") + c.differences + ">>");
    ASSERT_TRUE(d) << c.differences;
    EXPECT_EQ(entries(d->codes), c.expected) << c.differences;
  }
}

TEST(SimpleFontEncoding, EncodingKinds) {
  EXPECT_FALSE(read("/WinAnsiEncoding"));
  EXPECT_FALSE(read("5"));
  EXPECT_FALSE(read("2 0 R"));
  EXPECT_FALSE(read("99 0 R"));
  const auto no_differences = read("<</BaseEncoding/WinAnsiEncoding>>");
  EXPECT_FALSE(no_differences);
  EXPECT_FALSE(read("<</Differences 7>>"));
  const auto empty = read("<</Differences[]>>");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->codes.empty());
  EXPECT_TRUE(empty->gid_codes.empty());

  FontObjects missing({"<</Type/Font/Subtype/Type1/BaseFont/F>>"});
  EXPECT_FALSE(simple_font_encoding(missing.object(1)));

  // An encoding dictionary and its Differences by reference.
  FontObjects by_ref({"<</Type/Font/Subtype/Type1/Encoding 2 0 R>>", "<</Differences 3 0 R>>", "[65 /B]"});
  const auto d = simple_font_encoding(by_ref.object(1));
  ASSERT_TRUE(d);
  EXPECT_EQ(entries(d->codes), (std::map<int, char32_t>{{65, U'B'}}));
  // A stream is no encoding dictionary.
  FontObjects stream({"<</Type/Font/Subtype/Type1/Encoding 2 0 R>>", "<</Differences[65 /B]/Length 0>>stream\n\nendstream"});
  EXPECT_FALSE(simple_font_encoding(stream.object(1)));
}

TEST(SimpleFontEncoding, AptosLigatureAndGidNames) {
  struct Case {
    const char* base_font;
    const char* differences;
    std::map<int, char32_t> codes;
    std::vector<std::uint8_t> gid_codes;
  } cases[] = {
      {"/ABCDEF+Aptos", "[5 /g431]", {{5, 0xFB00}}, {}},
      {"/aptos", "[5 /g431]", {{5, 0xFB00}}, {}},
      {"/Aptos-Bold", "[5 /g431]", {}, {}},
      {"/ABCDEF+Aptos", "[5 /g431.alt]", {}, {}},
      {"/Calibri", "[5 /g431]", {}, {}},
      {"/F", "[3 /gid12 /gid0007 /gid /gid1a /gidx /gid12]", {}, {3, 4, 8}},
      {"/F", "[9 /gid5 /A]", {{10, U'A'}}, {9}},
  };
  for (const auto& c : cases) {
    const auto d = read(std::string("<</Differences ") + c.differences + ">>", c.base_font);
    ASSERT_TRUE(d) << c.differences;
    EXPECT_EQ(entries(d->codes), c.codes) << c.base_font << " " << c.differences;
    EXPECT_EQ(d->gid_codes, c.gid_codes) << c.differences;
  }
  // Without a BaseFont the ligature name stays unknown.
  FontObjects no_base({"<</Type/Font/Subtype/Type1/Encoding<</Differences[5 /g431]>>>>"});
  EXPECT_TRUE(simple_font_encoding(no_base.object(1))->codes.empty());
}

UnicodeCMap map_of(std::uint16_t code, std::string text) {
  UnicodeCMap map;
  map.singles[code] = std::move(text);
  map.code_width = 1;
  return map;
}

TEST(PageFontEncodings, TablesAndGlyphIdCheck) {
  // 1: plain Differences; 2: gid names with a referenced ToUnicode (object 6);
  // 3: gid names without ToUnicode; 4: named encoding; 5: gid names, direct ToUnicode.
  FontObjects objects({
      "<</Type/Font/Subtype/Type1/Encoding<</Differences[65 /B]>>>>",
      "<</Type/Font/Subtype/TrueType/Encoding<</Differences[1 /gid3 /gid4]>>/ToUnicode 6 0 R>>",
      "<</Type/Font/Subtype/TrueType/Encoding<</Differences[1 /gid3]>>>>",
      "<</Type/Font/Subtype/Type1/Encoding/WinAnsiEncoding>>",
      "<</Type/Font/Subtype/TrueType/Encoding<</Differences[1 /gid3]>>/ToUnicode<</N 1>>>>",
      "<</Length 0>>stream\n\nendstream",
  });
  const FontSet plain{{"F1", objects.object(1)}, {"F4", objects.object(4)}};
  DocumentDecoders none;
  auto result = load_page_font_encodings(plain, none);
  EXPECT_FALSE(result.font_check_failed);
  ASSERT_EQ(result.encodings.size(), 1u);
  EXPECT_EQ(result.encodings.at("F1").get(65), U'B');

  struct Case {
    const char* name;
    int font;
    std::optional<std::pair<std::uint16_t, std::string>> decoder_entry;
    bool failed;
  } cases[] = {
      {"no decoder for the reference", 2, std::nullopt, true},
      {"first gid code reads A", 2, std::make_pair(std::uint16_t{1}, std::string("A")), false},
      {"second gid code reads A", 2, std::make_pair(std::uint16_t{2}, std::string("A")), false},
      {"replacement character", 2, std::make_pair(std::uint16_t{1}, std::string("\xEF\xBF\xBD")), true},
      {"empty text", 2, std::make_pair(std::uint16_t{1}, std::string()), true},
      {"no ToUnicode", 3, std::make_pair(std::uint16_t{1}, std::string("A")), true},
      {"direct ToUnicode", 5, std::make_pair(std::uint16_t{1}, std::string("A")), true},
  };
  for (const auto& c : cases) {
    DocumentDecoders decoders;
    if (c.decoder_entry)
      decoders.emplace(6u, FontDecoder{map_of(c.decoder_entry->first, c.decoder_entry->second), {}, {}});
    const FontSet fonts{{"F1", objects.object(1)}, {"G", objects.object(c.font)}};
    const auto r = load_page_font_encodings(fonts, decoders);
    EXPECT_EQ(r.font_check_failed, c.failed) << c.name;
    // Gid-only fonts get no table of their own.
    EXPECT_EQ(r.encodings.size(), 1u) << c.name;
  }
}

// Names are read as UTF-8 text; the later of two names that read alike wins.
TEST(PageFontEncodings, NamesAsText) {
  FontObjects objects({
      "<</Type/Font/Subtype/Type1/Encoding<</Differences[65 /A]>>>>",
      "<</Type/Font/Subtype/Type1/Encoding<</Differences[65 /B]>>>>",
  });
  const FontSet fonts{{"F\xFF", objects.object(1)}, {"F\xFE", objects.object(2)}};
  const auto r = load_page_font_encodings(fonts, {});
  ASSERT_EQ(r.encodings.size(), 1u);
  EXPECT_EQ(r.encodings.at("F\xEF\xBF\xBD").get(65), U'A');
}

}  // namespace
}  // namespace morvath
