// Last-resort byte readings and the symbol fonts' private-use reading.
#include "fonts/byte_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "fonts/symbol_font_text.h"

namespace morvath {
namespace {

// Narrows each int to its low eight bits, so the cases can list bytes as plain numbers.
kolvex::Bytes bytes(std::initializer_list<int> values) {
  kolvex::Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Only the 0x80 to 0x9F positions that Windows-1252 defines give a code point, so 0x80 gives
// U+20AC and 0x81, 0x8D, 0x8F, 0x90 and 0x9D give nullopt, as do bytes outside that range such as
// 0x7F, 0xA0 and 0x41.
TEST(Windows1252C1, DefinedPositionsOnly) {
  struct Case {
    int byte;
    std::optional<char32_t> ch;
  } cases[] = {
      {0x7F, std::nullopt}, {0x80, 0x20AC},       {0x81, std::nullopt}, {0x82, 0x201A},
      {0x8C, 0x0152},       {0x8D, std::nullopt}, {0x8E, 0x017D},       {0x8F, std::nullopt},
      {0x90, std::nullopt}, {0x91, 0x2018},       {0x93, 0x201C},       {0x95, 0x2022},
      {0x97, 0x2014},       {0x9D, std::nullopt}, {0x9E, 0x017E},       {0x9F, 0x0178},
      {0xA0, std::nullopt}, {0x41, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windows_1252_c1(static_cast<std::uint8_t>(c.byte)), c.ch) << std::hex << c.byte;
}

// Each byte becomes the code point of the same value, written as UTF-8, so 0x93 becomes C2 93. The
// expected string is built with length 8 so that its embedded zero byte is kept.
TEST(Latin1Text, EachByteItsOwnCodePoint) {
  EXPECT_EQ(latin1_text(bytes({})), "");
  EXPECT_EQ(latin1_text(bytes({0x41, 0x00, 0x93, 0xE9, 0xFF})), std::string("A\0\xC2\x93\xC3\xA9\xC3\xBF", 8));
}

TEST(ApplyWindowsC1, ReplacesDefinedC1CharactersWhenSet) {
  struct Case {
    std::string in;
    bool c1;
    std::string out;
  } cases[] = {
      {"\xC2\x80", true, "\xE2\x82\xAC"},                 // U+0080 to the euro sign
      {"\xC2\x81", true, "\xC2\x81"},                     // undefined position stays
      {"\xC2\x80", false, "\xC2\x80"},
      {"a\xC2\x93q\xC2\x94\xC2\x9D", true, "a\xE2\x80\x9Cq\xE2\x80\x9D\xC2\x9D"},
      {"\xC2\xA0\xC3\x80", true, "\xC2\xA0\xC3\x80"},     // U+00A0 and U+00C0 are not C1
      {"plain", true, "plain"},
      {"", true, ""},
      // Only a lead byte followed by a C1 second byte counts, wherever it lies.
      {"\xC2\xA0x\xC2\x85", true, "\xC2\xA0x\xE2\x80\xA6"},
      {"ab\xC2", true, "ab\xC2"},
      {std::string(5000, 'a') + "\xC2\xA0" + std::string(5000, 'b') + "\xC2\x80", true,
       std::string(5000, 'a') + "\xC2\xA0" + std::string(5000, 'b') + "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply_windows_c1(c.in, c.c1), c.out) << c.in;
    // The same input is passed again as a moved string, and it must give the same result as the
    // copied one.
    std::string handed = c.in;
    EXPECT_EQ(apply_windows_c1(std::move(handed), c.c1), c.out) << c.in;
  }
}

// Only a BaseFont that names a symbol font is read, matched without regard to case and anywhere in
// the name as "SYMBOL+Arial" shows, while "Zapf Dingbats" with a space is not matched. Each kept
// byte b becomes U+F000 + b, so 0x41 gives U+F041, whose UTF-8 is EF 81 81. Bytes below 0x20 are
// dropped, and an input that ends up empty gives nullopt.
TEST(DecodeSymbolFont, PrivateUseReadingOfSymbolFonts) {
  using Name = std::optional<std::string_view>;
  struct Case {
    const char* name;
    Name base_font;
    kolvex::Bytes in;
    std::optional<std::string> out;
  } cases[] = {
      {"no BaseFont", std::nullopt, bytes({0x41}), std::nullopt},
      {"not a symbol font", Name("Helvetica"), bytes({0x41}), std::nullopt},
      {"Wingdings", Name("ABCDEF+Wingdings-Regular"), bytes({0xFC}), "\xEF\x83\xBC"},
      {"any case", Name("SYMBOL"), bytes({0x20, 0x41}), "\xEF\x80\xA0\xEF\x81\x81"},
      {"Zapf Dingbats", Name("ZapfDingbats"), bytes({0xA7}), "\xEF\x82\xA7"},
      {"the prefix counts too", Name("SYMBOL+Arial"), bytes({0x41}), "\xEF\x81\x81"},
      {"spaced name is not matched", Name("Zapf Dingbats"), bytes({0x41}), std::nullopt},
      {"control bytes dropped", Name("Symbol"), bytes({0x01, 0x41, 0x1F}), "\xEF\x81\x81"},
      {"nothing left", Name("Symbol"), bytes({0x01, 0x1F}), std::nullopt},
      {"empty string", Name("Symbol"), bytes({}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_symbol_font(c.in, c.base_font), c.out) << c.name;
}

}  // namespace
}  // namespace morvath
