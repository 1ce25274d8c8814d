#include "fonts/shown_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using morvath::DecisionCache;
using morvath::DecoderKeys;
using morvath::DocumentDecoders;
using morvath::FontMetricsMap;
using morvath::PageDecoders;
using morvath::ReaderEncodings;
using morvath::SimpleEncodings;

// The fonts in force: F has what each case gives it, nothing else.
struct Fonts {
  DocumentDecoders document;
  DecoderKeys keys;
  PageDecoders page;
  SimpleEncodings simple;
  ReaderEncodings reader;
  FontMetricsMap metrics;
  DecisionCache cache;

  std::optional<std::string> decode(const std::string& bytes, std::optional<std::string_view> base_font = {}) {
    return morvath::decode_shown_bytes(kolvex::as_bytes(bytes), "F", base_font, document, keys, page, simple, reader,
                                       cache, metrics);
  }
};

Fonts composite() {
  Fonts f;
  f.metrics["F"].composite = true;
  return f;
}

TEST(ShownString, WindowsC1Policy) {
  struct Case {
    std::optional<std::string_view> base_font;
    bool composite;
    bool c1;
  } cases[] = {
      {std::nullopt, false, true},  {"ABCDEF+CMR10", false, false}, {"CMR", false, false},
      {"CMM", false, true},         {"CMMI10", false, false},       {"Helvetica", false, true},
      {"XYZ+SymbolMT", false, false}, {"Helvetica", true, false},   {"EmojiOne", false, false},
  };
  for (const Case& c : cases) {
    FontMetricsMap metrics;
    if (c.composite) metrics["F"].composite = true;
    EXPECT_EQ(morvath::reads_windows_c1("F", c.base_font, metrics), c.c1) << c.base_font.value_or("(none)");
  }
}

TEST(ShownString, Chain) {
  struct Case {
    const char* name;
    Fonts fonts;
    std::string bytes;
    std::optional<std::string_view> base_font;
    std::optional<std::string> text;
  };
  Fonts with_table;
  with_table.simple["F"].set('A', U'Ω');
  Fonts with_reader;
  with_reader.reader["F"].table.set('a', U'b');
  Fonts refusing = with_reader;
  refusing.keys["F"] = 7;  // a decoder key without a usable decoder
  // A reader encoding that reads printable ASCII as itself, but for the
  // quote, as StandardEncoding does.
  Fonts ascii_reader;
  for (char32_t c = 0x20; c <= 0x7E; ++c) ascii_reader.reader["F"].table.set(static_cast<std::uint8_t>(c), c);
  ascii_reader.reader["F"].table.set('\'', U'\u2019');
  Fonts ascii_reader_and_table = ascii_reader;
  ascii_reader_and_table.simple["F"].set('x', U'Ω');
  const std::vector<Case> cases = {
      {"empty string", {}, "", std::nullopt, std::string()},
      {"C1 byte in a TeX font", {}, "\x93", "ABCDEF+CMR10", "\xC2\x93"},
      {"C1 byte in Helvetica", {}, "\x93", "Helvetica", "\xE2\x80\x9C"},
      {"composite, two-byte codes", composite(), "\x81" "A\x82" "B", std::nullopt, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"composite, one byte", composite(), "\x81", std::nullopt, "\xEF\xBF\xBD"},
      {"code table, others as Latin-1", with_table, "A\x01" "B", std::nullopt, "\xCE\xA9" "B"},
      {"byte-order mark alone", {}, "\xFE\xFF", std::nullopt, std::string()},
      {"byte-order mark", {}, std::string("\xFE\xFF\x00" "A", 4), std::nullopt, "A"},
      {"UTF-16 without a mark", {}, std::string("\x00H\x00i", 4), std::nullopt, "Hi"},
      {"UTF-16 that does not read", {}, std::string("\x00.\x00.", 4), std::nullopt, std::string("\x00.\x00.", 4)},
      {"UTF-8", {}, "\xC3\xA9t\xC3\xA9", std::nullopt, "\xC3\xA9t\xC3\xA9"},
      {"Wingdings check mark", {}, "\xFC", "Wingdings-Regular", "\xE2\x9C\x93"},
      {"Wingdings bullet", {}, "\xA7" "A", "Wingdings-Regular", "\xE2\x80\xA2" "A"},
      {"reader encoding", with_reader, "a", std::nullopt, "b"},
      {"reader encoding misses, printable", with_reader, "xy", std::nullopt, "xy"},
      {"reader encoding misses, refused", refusing, "x\x01", std::nullopt, std::nullopt},
      {"reader encoding reads ASCII as itself", ascii_reader, "Text, (1) [2]", std::nullopt, "Text, (1) [2]"},
      {"reader encoding maps one byte of the string", ascii_reader, "it's", std::nullopt, "it\xE2\x80\x99s"},
      {"reader encoding and a control byte", ascii_reader, "x\x01", std::nullopt, "x\x01"},
      {"code table before the reader encoding", ascii_reader_and_table, "xy", std::nullopt, "\xCE\xA9y"},
      {"reader encoding in the math symbols font", ascii_reader, "x=y", "XYZABC+TeXcmmathssymbols", "x=y"},
      {"math symbols font", {}, "\xBD", "XYZABC+TeXcmmathssymbols", "-"},
      {"math symbols, longer name", {}, "\xBD", "XYZABC+TeXcmmathssymbolsX", "\xC2\xBD"},
      {"C1 euro", {}, "\x80\x81", "Helvetica", "\xE2\x82\xAC\xC2\x81"},
  };
  for (Case c : cases) EXPECT_EQ(c.fonts.decode(c.bytes, c.base_font), c.text) << c.name;
}

TEST(ShownString, PrivateUseSymbolCodesAreFolded) {
  Fonts f;
  f.simple["F"].set('a', 0xF041);
  f.simple["F"].set('b', 0xF010);
  EXPECT_EQ(f.decode("a"), "A");
  EXPECT_EQ(f.decode("b"), "\xEF\x80\x90");
}

TEST(ShownString, OnlyStringOperandsAreDecoded) {
  Fonts f;
  EXPECT_EQ(morvath::decode_shown_string(morvath::reader::PdfObject(), "F", std::nullopt, f.document, f.keys, f.page,
                                         f.simple, f.reader, f.cache, f.metrics),
            std::nullopt);
}

}  // namespace
