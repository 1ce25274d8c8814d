// The one White_Space table and the one UTF-8 decoder that every part of the
// program reads text through.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace {

TEST(WhiteSpace, TableIsUnicodeWhiteSpace) {
  const char32_t white[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000,
                            0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : white) EXPECT_TRUE(kolvex::is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  const char32_t other[] = {0x00, 0x08, 0x1C, 0x1F, 0x21, 0x84, 0x180E, 0x200B, 0x2060, 0xFEFF, 0xFFFD};
  for (char32_t c : other) EXPECT_FALSE(kolvex::is_white_space(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(WhiteSpace, TrimStopsAtInvalidBytesAndKeepsInnerSpace) {
  struct Case {
    std::string in, trimmed;
  } cases[] = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\u3000\u00A0x\u2029", "x"},
      {"\t\n", ""},
      {" \x80 ", "\x80"},            // a stray continuation byte is not space
      {" \xE2\x80 ", "\xE2\x80"},    // nor a cut sequence
      {"a\xC2\xA0", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kolvex::trim_white_space(c.in), c.trimmed) << c.in;
    EXPECT_EQ(kolvex::is_blank(c.in), c.trimmed.empty()) << c.in;
  }
}

// Read eight bytes at a time: every byte value at every place in and
// around a word of eight, across the words' edges.
TEST(WhiteSpace, PlainVisiblePrefixStopsWhereTheBytesDo) {
  for (std::size_t length = 0; length <= 20; ++length)
    for (std::size_t at = 0; at < length; ++at)
      for (int value = 0; value < 256; ++value) {
        std::string s(length, 'x');
        s[at] = static_cast<char>(value);
        if (at + 1 < length) s[length - 1] = ' ';
        std::size_t expected = 0;
        while (expected < s.size() && kolvex::is_plain_visible_byte(s[expected])) ++expected;
        ASSERT_EQ(kolvex::plain_visible_prefix(s), expected) << length << " " << at << " " << value;
      }
  EXPECT_EQ(kolvex::plain_visible_prefix("\x01\x1F~!"), 4U);
  EXPECT_EQ(kolvex::plain_visible_prefix("abcdefgh\tij"), 8U);
}

TEST(Utf8, DecoderReadsEachBadByteAsOneReplacement) {
  const std::string s = "a\xC3\xA9\xF0\x9F\x98\x80\xE2\x82z\xED\xA0\x80";
  std::u32string got;
  for (std::size_t i = 0; i < s.size();) got += kolvex::next_utf8_char(s, i);
  EXPECT_EQ(got, U"a\u00E9\U0001F600\uFFFD\uFFFDz\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(kolvex::count_code_points(s), got.size());
  EXPECT_EQ(kolvex::count_code_points(s, 2), 2u);
  const kolvex::Utf8Char last = kolvex::decode_utf8_before("x\xF0\x9F\x98\x80", 5);
  EXPECT_EQ(last.cp, char32_t{0x1F600});
  EXPECT_EQ(last.len, 4u);
}

// Counting reads eight ASCII bytes at a time: it must agree with decoding
// one character after another at every position and limit around a word.
TEST(Utf8, CountAgreesWithTheDecoderAroundWords) {
  const std::string pieces[] = {"abcdefgh", "\xC3\xA9", "\xE2\x82", "\x80", "xyz", "\xF0\x9F\x98\x80", " "};
  std::string s;
  for (int i = 0; i < 40; ++i) s += pieces[(i * 7 + i / 3) % 7];
  for (std::size_t from = 0; from < 24; ++from) {
    const std::string_view t = std::string_view(s).substr(from);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < t.size(); ++chars) kolvex::next_utf8_char(t, i);
    EXPECT_EQ(kolvex::count_code_points(t), chars) << from;
    for (std::size_t limit = 0; limit < 20; ++limit)
      EXPECT_EQ(kolvex::count_code_points(t, limit), std::min(limit, chars)) << from << " " << limit;
  }
}

}  // namespace
