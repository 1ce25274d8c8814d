#include "fonts/reader_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "fonts/data/font_tables.h"
#include "font_objects.h"

namespace morvath {
namespace {

using testing::FontObjects;

// The font's reader decoding of `bytes`, or "none" without a reader encoding.
std::string decode(const std::string& font, const std::string& bytes) {
  FontObjects objects({font, "<</Flags 4>>", "<</Flags 32>>", "<</Flags 36>>"});
  const auto encoding = reader_encoding_for_font(objects.object(1));
  if (!encoding) return "none";
  return decode_with_reader_encoding(*encoding, bytes);
}

TEST(ReaderEncoding, BaseAndDifferences) {
  struct Case {
    const char* font;
    std::string bytes;
    std::string expected;
  } cases[] = {
      // Named bases.
      {"<</Subtype/Type1/BaseFont/F/Encoding/WinAnsiEncoding>>", "A\x80\x92\xE9\x81", "A\u20AC\u2019\u00E9\u2022"},
      {"<</Subtype/TrueType/BaseFont/F/Encoding/MacRomanEncoding>>", "A\x8E\xD2\xDB", "A\u00E9\u201C\u00A4"},
      {"<</Subtype/Type1/BaseFont/F/Encoding/StandardEncoding>>", "'`\xAE\xE1", "\u2019\u2018\uFB01\u00C6"},
      {"<</Subtype/Type1/BaseFont/F/Encoding/MacExpertEncoding>>", "\x56\x61", "\uFB00\uF761"},
      // Unmapped codes.
      {"<</Subtype/Type1/BaseFont/F/Encoding/StandardEncoding>>", std::string("\x80\x00", 2), "\uFFFD\uFFFD"},
      // No base named: Standard for a non-symbolic Type1 or TrueType font.
      {"<</Subtype/Type1/BaseFont/F>>", "'A", "\u2019A"},
      {"<</Subtype/TrueType/BaseFont/F/FontDescriptor 3 0 R>>", "'", "\u2019"},
      {"<</Subtype/Type1/BaseFont/F/FontDescriptor 4 0 R>>", "'", "\u2019"},
      {"<</Subtype/Type1/BaseFont/F/Encoding/Nonsense>>", "'", "\u2019"},
      {"<</Subtype/Type1/BaseFont/F/Encoding<</BaseEncoding/Nonsense>>>>", "'", "\u2019"},
      // Symbolic fonts without a named base have only their Differences.
      {"<</Subtype/Type1/BaseFont/F/FontDescriptor 2 0 R>>", "A", "none"},
      {"<</Subtype/TrueType/BaseFont/F/FontDescriptor 2 0 R/Encoding<</Differences[65 /B]>>>>", "AB",
       "B\uFFFD"},
      {"<</Subtype/Type1/BaseFont/F/FontDescriptor 2 0 R/Encoding/WinAnsiEncoding>>", "\x80", "\u20AC"},
      // The standard symbol fonts take their built-in encodings.
      {"<</Subtype/Type1/BaseFont/Symbol>>", "ab\xA0", "\u03B1\u03B2\u20AC"},
      {"<</Subtype/Type1/BaseFont/ZapfDingbats>>", "!\xAC\x80", "\u2701\u2460\u2768"},
      {"<</Subtype/Type1/BaseFont/Symbol/Encoding/WinAnsiEncoding>>", "a", "a"},
      // Differences over a base, with the base kept where a name is unknown.
      {"<</Subtype/Type1/BaseFont/F/Encoding<</BaseEncoding/WinAnsiEncoding/Differences[65 /Euro /nosuch]>>>>",
       "ABC", "\u20ACBC"},
      {"<</Subtype/Type1/BaseFont/F/Encoding<</Differences[39 /quotesingle]>>>>", "'`", "'\u2018"},
      {"<</Subtype/Type3/Encoding<</Differences[65 /A]>>>>", "AB", "A\uFFFD"},
      {"<</Subtype/Type3/Encoding<</BaseEncoding/WinAnsiEncoding>>>>", "B", "B"},
      // No reader encoding at all.
      {"<</Subtype/Type3>>", "A", "none"},
      {"<</Subtype/Type0/Encoding/Identity-H>>", "A", "none"},
      {"<</BaseFont/Helvetica>>", "A", "none"},
      {"<</Subtype/Type1/BaseFont/F/Encoding/WinAnsiEncoding>>", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.font, c.bytes), c.expected) << c.font;
}

// Long strings take a sized, in-place path: every code decodes there as it
// does in a short string, to one, two, three bytes or U+FFFD.
TEST(ReaderEncoding, LongStringsDecodeAsTheirPieces) {
  std::string every_code;
  for (int code = 0; code < 256; ++code) every_code.push_back(static_cast<char>(code));
  const char* fonts[] = {
      "<</Subtype/Type1/BaseFont/F/Encoding/WinAnsiEncoding>>",
      "<</Subtype/Type1/BaseFont/F/Encoding/StandardEncoding>>",
      "<</Subtype/Type1/BaseFont/Symbol>>",
      "<</Subtype/TrueType/BaseFont/F/FontDescriptor 2 0 R/Encoding<</Differences[65 /B /uni2022 /Euro]>>>>",
  };
  for (const char* font : fonts) {
    const std::string piece = decode(font, every_code);
    ASSERT_NE(piece, "none") << font;
    std::string pieces;
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
      pieces += piece;
      bytes += every_code;
    }
    EXPECT_EQ(decode(font, bytes), pieces) << font;
    // One more byte than a multiple of the piece, ending in a three-byte character.
    EXPECT_EQ(decode(font, bytes + "\x80"), pieces + decode(font, "\x80")) << font;
  }
}

// Long printable text goes eight codes at a time where the encoding keeps
// them; codes it changes, controls and high bytes at any place of a word
// still decode one by one.
TEST(ReaderEncoding, LongPrintableTextAsItsPieces) {
  const char* fonts[] = {
      "<</Subtype/Type1/BaseFont/F/Encoding/WinAnsiEncoding>>",
      "<</Subtype/Type1/BaseFont/F/Encoding/StandardEncoding>>",
      "<</Subtype/Type1/BaseFont/F/Encoding<</BaseEncoding/WinAnsiEncoding/Differences[65 /B /uni2022]>>>>",
      // More changed printable codes than the word test takes.
      "<</Subtype/Type1/BaseFont/F/Encoding<</BaseEncoding/WinAnsiEncoding/Differences[65 /B /C /D /E /F /G]>>>>",
  };
  const std::string pieces[] = {
      "it's `quoted' text, ABBA ",
      "plain words of printable ASCII ",
      "~}| \x7F\x1F\x80\xFF!",
      std::string("\0", 1) + "0123456789abcdefghij",
  };
  for (const char* font : fonts)
    for (const std::string& piece : pieces) {
      std::string bytes;
      std::string expected;
      const std::string decoded_piece = decode(font, piece);
      while (bytes.size() <= 5000) {
        bytes += piece;
        expected += decoded_piece;
      }
      EXPECT_EQ(decode(font, bytes), expected) << font << " " << piece;
    }
}

TEST(ReaderEncoding, NamedTables) {
  struct Case {
    BaseEncoding encoding;
    std::size_t mapped;
  } cases[] = {
      {BaseEncoding::Standard, 149},
      {BaseEncoding::WinAnsi, 224},
      {BaseEncoding::MacRoman, 208},
      {BaseEncoding::MacExpert, 165},
      {BaseEncoding::Symbol, 190},
      {BaseEncoding::ZapfDingbats, 202},
  };
  for (const auto& c : cases) EXPECT_EQ(base_encoding_table(c.encoding).size(), c.mapped);
  EXPECT_EQ(base_encoding_named("WinAnsiEncoding"), BaseEncoding::WinAnsi);
  EXPECT_EQ(base_encoding_named("SymbolEncoding"), std::nullopt);
  // The built-in Symbol and Dingbats encodings agree with the standard fonts' tables.
  const CodeTable symbol = base_encoding_table(BaseEncoding::Symbol);
  for (const auto& e : font_data::SYMBOL_ENCODING) EXPECT_EQ(symbol.get(e.code), e.code_point) << int{e.code};
  const CodeTable dingbats = base_encoding_table(BaseEncoding::ZapfDingbats);
  for (const auto& e : font_data::ZAPF_DINGBATS_ENCODING) EXPECT_EQ(dingbats.get(e.code), e.code_point);
  // The Symbol font also places the Apple logo.
  EXPECT_EQ(symbol.get(0x80), U'\uF8FF');
}

}  // namespace
}  // namespace morvath
