#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "base/text/encoding.h"
#include "base/text/utf8.h"

namespace {

using kolvex::decode_to_utf8;
using kolvex::encoding_for_label;
using kolvex::TextEncoding;

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string decode(std::string_view label, std::string_view bytes) {
  const auto enc = encoding_for_label(label);
  EXPECT_TRUE(enc.has_value()) << label;
  return enc ? decode_to_utf8(bytes_of(bytes), *enc) : std::string();
}

TEST(EncodingLabels, WebMeaningsNotCharsetAliases) {
  struct Case {
    const char* label;
    const char* encoding;  // null: unknown
  } cases[] = {
      {"latin1", "windows-1252"},   {"ISO-8859-1", "windows-1252"}, {"ascii", "windows-1252"},
      {"us-ascii", "windows-1252"}, {" \t\n\f\rCp1252 ", "windows-1252"},
      {"gb2312", "GBK"},            {"GB_2312-80", "GBK"},          {"gbk", "GBK"}, {"gb18030", "gb18030"},
      {"utf8", "UTF-8"},            {"unicode-1-1-utf-8", "UTF-8"}, {"utf-16", "UTF-16LE"},
      {"ucs-2", "UTF-16LE"},        {"utf-16be", "UTF-16BE"},       {"iso-2022-kr", "replacement"},
      {"hz-gb-2312", "replacement"},{"x-user-defined", "x-user-defined"},
      {"ks_c_5601-1987", "EUC-KR"}, {"windows-949", "EUC-KR"},      {"sjis", "Shift_JIS"},
      {"windows-31j", "Shift_JIS"}, {"big5-hkscs", "Big5"},         {"koi8-ru", "KOI8-U"},
      {"iso-8859-9", "windows-1254"}, {"tis-620", "windows-874"},   {"iso-8859-11", "windows-874"},
      {"logical", "ISO-8859-8-I"},  {"visual", "ISO-8859-8"},       {"mac", "macintosh"},
      {"x-mac-ukrainian", "x-mac-cyrillic"}, {"iso-8859-16", "ISO-8859-16"}, {"866", "IBM866"},
      {"utf-32", nullptr},          {"latin-1", nullptr},           {"", nullptr},
      {"\vlatin1", nullptr},        {"windows-1252 x", nullptr},    {"iso-8859-1\xC2\xA0", nullptr},
  };
  for (const auto& c : cases) {
    const auto enc = encoding_for_label(c.label);
    if (c.encoding) {
      ASSERT_TRUE(enc.has_value()) << c.label;
      EXPECT_EQ(enc->name, c.encoding) << c.label;
    } else {
      EXPECT_FALSE(enc.has_value()) << c.label;
    }
  }
}

TEST(EncodingDecode, Windows1252ControlRange) {
  EXPECT_EQ(decode("latin1", "\x80\x81\x8D\x8F\x90\x9D\x9F\xE9"),
            "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00E9");
  EXPECT_EQ(decode("windows-1250", "\x81\x83\x8A"), "\u0081\u0083\u0160");
}

TEST(EncodingDecode, KnownCharacters) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"gb2312", "\xC4\xE3\xBA\xC3", "\u4F60\u597D"},
      {"gbk", "\x80", "\u20AC"},
      {"gb18030", "\x81\x30\x81\x30", "\u0080"},
      {"big5", "\xA4\xA4", "\u4E2D"},
      {"shift_jis", "\x82\xA0", "\u3042"},
      {"euc-jp", "\xA4\xA2", "\u3042"},
      {"iso-2022-jp", "\x1B$B\x24\x22\x1B(B!", "\u3042!"},
      {"euc-kr", "\xB0\xA1", "\uAC00"},
      {"koi8-r", "\xC1", "\u0430"},
      {"koi8-u", "\xAE\xBE", "\u045E\u040E"},
      {"windows-1251", "\xC0", "\u0410"},
      {"iso-8859-2", "\xA1", "\u0104"},
      {"iso-8859-15", "\xA4", "\u20AC"},
      {"iso-8859-16", "\xA4\xAA\xFE", "\u20AC\u0218\u021B"},
      {"macintosh", "\x80\xDB", "\u00C4\u20AC"},
      {"ibm866", "\x80\xFF", "\u0410\u00A0"},
      {"x-mac-cyrillic", "\x80", "\u0410"},
      {"windows-874", "\xA1\xDB", "\u0E01\uFFFD"},
      {"iso-8859-7", "\xE1", "\u03B1"},
      {"iso-8859-8", "\xE0", "\u05D0"},
      {"windows-1256", "\xC7", "\u0627"},
      {"x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
      {"replacement", "abc", "\uFFFD"},
      {"replacement", "", ""},
      {"utf-8", "a\xFF", "a\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.label, c.bytes), c.text) << c.label;
}

TEST(EncodingDecode, EveryEncodingHasItsTable) {
  // ASCII-compatible encodings keep ASCII, and the single-byte ones map most
  // of their high half (a missing converter would give U+FFFD throughout).
  const char* single_byte[] = {"ibm866",      "iso-8859-2",  "iso-8859-3",   "iso-8859-4",   "iso-8859-5",
                               "iso-8859-6",  "iso-8859-7",  "iso-8859-8",   "iso-8859-8-i", "iso-8859-10",
                               "iso-8859-13", "iso-8859-14", "iso-8859-15",  "iso-8859-16",  "koi8-r",
                               "koi8-u",      "macintosh",   "windows-874",  "windows-1250", "windows-1251",
                               "windows-1252", "windows-1253", "windows-1254", "windows-1255", "windows-1256",
                               "windows-1257", "windows-1258", "x-mac-cyrillic"};
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
  for (const char* label : single_byte) {
    EXPECT_EQ(decode(label, "<a b='c'/>"), "<a b='c'/>") << label;
    const std::string text = decode(label, high);
    std::size_t replaced = 0;
    for (std::size_t p = text.find("\uFFFD"); p != std::string::npos; p = text.find("\uFFFD", p + 1)) ++replaced;
    EXPECT_LT(replaced, 64u) << label;
  }
  for (const char* label : {"gbk", "gb18030", "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr"})
    EXPECT_EQ(decode(label, "<a b='c'/>"), "<a b='c'/>") << label;
}

TEST(EncodingDecode, Utf16) {
  EXPECT_EQ(decode("utf-16le", std::string("a\0\xAC\x20", 4)), "a\u20AC");
  EXPECT_EQ(decode("utf-16be", std::string("\0a\x20\xAC", 4)), "a\u20AC");
  EXPECT_EQ(decode("utf-16le", std::string("\x3D\xD8\x00\xDE", 4)), "\U0001F600");
  EXPECT_EQ(decode("utf-16le", std::string("\x3D\xD8" "a\0", 4)), "\uFFFDa");   // high surrogate alone
  EXPECT_EQ(decode("utf-16le", std::string("\x00\xDE" "a\0", 4)), "\uFFFDa");   // low surrogate alone
  EXPECT_EQ(decode("utf-16le", std::string("a\0\x3D\xD8", 4)), "a\uFFFD");      // cut after a high surrogate
  EXPECT_EQ(decode("utf-16le", std::string("a\0b", 3)), "a\uFFFD");             // odd byte
}

TEST(Utf8, SanitizeReplacesMaximalSubparts) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"a\xE2\x82\xAC" "b", "a\u20AC" "b"},
      {"\xE2\x82", "\uFFFD"},
      {"\xE2\x82" "a", "\uFFFD" "a"},
      {"\xF0\x80\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98", "\uFFFD"},
      {"\xFF\xFE", "\uFFFD\uFFFD"},
      {std::string("a\0b", 3), nullptr},
  };
  for (const auto& c : cases) {
    const std::string expected = c.out ? c.out : c.in;
    EXPECT_EQ(kolvex::sanitize_utf8(c.in), expected);
    EXPECT_EQ(kolvex::is_valid_utf8(c.in), c.in == expected);
  }
  const std::string long_ascii(1000, 'x');
  EXPECT_TRUE(kolvex::is_valid_utf8(long_ascii + "\u00E9" + long_ascii));
  EXPECT_FALSE(kolvex::is_valid_utf8(long_ascii + "\xE9" + long_ascii));
}

TEST(Utf8, SequenceLengthAtTheStart) {
  struct Case {
    std::string in;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"ab", 1},
      {"\xC3\xA9" "b", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xE2\x82", 0},              // cut short
      {"\xED\xA0\x80", 0},          // surrogate
      {"\xC0\xAF", 0},              // overlong
      {"\xF4\x90\x80\x80", 0},      // above U+10FFFF
      {"\x80" "a", 0},               // continuation byte
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(kolvex::utf8_sequence_length(cases[k].in), cases[k].length) << "case " << k;
  }
}

// One decoder over many pieces reads each piece as decode_to_utf8 does:
// a sequence cut at the end of one piece does not reach into the next.
TEST(TextDecoder, PiecesDecodeOnTheirOwn) {
  auto span = [](const std::string& s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  for (const char* label : {"gbk", "shift_jis", "big5", "euc-kr", "windows-1251", "utf-8", "utf-16le"}) {
    const TextEncoding enc = *encoding_for_label(label);
    kolvex::TextDecoder decoder(enc);
    EXPECT_EQ(decoder.encoding(), enc);
    for (const std::string piece : {"\xC4\xE3\xBA\xC3", "\xC4", "\xE3x", "ab", "", "\x93\xFA\x96\x7B", "\xA4\xA4"}) {
      EXPECT_EQ(decoder.decode(span(piece)), decode_to_utf8(span(piece), enc)) << label;
    }
  }
}

}  // namespace
