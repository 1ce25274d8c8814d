#include "fonts/standard_fonts.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fonts/code_table.h"
#include "fonts/data/font_tables.h"
#include "fonts/standard_code_char.h"

namespace morvath {
namespace {

using SF = StandardFont;

constexpr SF all_fonts[] = {SF::Courier,   SF::Helvetica,   SF::HelveticaBold,   SF::TimesRoman, SF::TimesBold,
                            SF::TimesItalic, SF::TimesBoldItalic, SF::Symbol, SF::ZapfDingbats};

std::set<char32_t> latin_keys() {
  std::set<char32_t> keys;
  const auto run = [&keys](char32_t a, char32_t b) {
    for (char32_t c = a; c <= b; ++c) keys.insert(c);
  };
  run(0x20, 0x7E);
  run(0xA1, 0xAC);
  run(0xAE, 0xFF);
  run(0x2D8, 0x2DD);
  run(0x2018, 0x201A);
  run(0x201C, 0x201E);
  run(0x2020, 0x2022);
  for (char32_t c : {0x131, 0x141, 0x142, 0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2C7,
                     0x2013, 0x2014, 0x2026, 0x2030, 0x2039, 0x203A, 0x2044, 0x20AC, 0x2122, 0x2212, 0xFB01,
                     0xFB02}) {
    keys.insert(c);
  }
  return keys;
}

TEST(StandardWidths, TablesAreSortedWithTheirKeys) {
  const auto latin = latin_keys();
  ASSERT_EQ(latin.size(), 229u);
  for (const SF font : all_fonts) {
    const auto table = standard_width_table(font);
    std::set<char32_t> keys;
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (i > 0) {
        ASSERT_LT(table[i - 1].code_point, table[i].code_point);
      }
      keys.insert(table[i].code_point);
    }
    if (font == SF::Symbol || font == SF::ZapfDingbats) continue;
    EXPECT_EQ(keys, latin) << static_cast<int>(font);
  }
  for (const auto& e : font_data::COURIER_WIDTHS) EXPECT_EQ(e.width, 600);

  // Symbol: its encoding's characters and the Apple logo; ZapfDingbats: exactly its encoding's.
  std::set<char32_t> symbol_keys{0xF8FF};
  for (const auto& e : font_data::SYMBOL_ENCODING) symbol_keys.insert(e.code_point);
  std::set<char32_t> symbol_table;
  for (const auto& e : font_data::SYMBOL_WIDTHS) symbol_table.insert(e.code_point);
  EXPECT_EQ(symbol_table, symbol_keys);
  EXPECT_EQ(font_data::SYMBOL_WIDTHS.size(), 190u);
  std::set<char32_t> zapf_keys;
  for (const auto& e : font_data::ZAPF_DINGBATS_ENCODING) zapf_keys.insert(e.code_point);
  std::set<char32_t> zapf_table;
  for (const auto& e : font_data::ZAPF_DINGBATS_WIDTHS) zapf_table.insert(e.code_point);
  EXPECT_EQ(zapf_table, zapf_keys);
  EXPECT_EQ(font_data::ZAPF_DINGBATS_WIDTHS.size(), 202u);
}

TEST(StandardWidths, TellingRows) {
  struct Case {
    SF font;
    char32_t cp;
    std::optional<std::uint16_t> width;
  } cases[] = {
      {SF::Helvetica, U' ', 278},        {SF::HelveticaBold, U' ', 278},   {SF::TimesRoman, U' ', 250},
      {SF::TimesBoldItalic, U' ', 250},  {SF::Symbol, U' ', 250},          {SF::ZapfDingbats, U' ', 278},
      {SF::Helvetica, U'a', 556},        {SF::HelveticaBold, U'a', 556},   {SF::TimesRoman, U'a', 444},
      {SF::TimesBold, U'a', 500},        {SF::TimesItalic, U'a', 500},     {SF::TimesBoldItalic, U'a', 500},
      {SF::Helvetica, 0x2212, 584},      {SF::TimesRoman, 0x2212, 564},    {SF::TimesBold, 0x2212, 570},
      {SF::TimesItalic, 0x2212, 675},    {SF::TimesBoldItalic, 0x2212, 606}, {SF::Symbol, 0x2212, 549},
      {SF::Helvetica, 0x20AC, 556},      {SF::TimesRoman, 0x20AC, 500},    {SF::TimesItalic, 0x20AC, 500},
      {SF::Symbol, 0x20AC, 750},         {SF::Helvetica, 0x2014, 1000},    {SF::HelveticaBold, 0x2014, 1000},
      {SF::TimesRoman, 0x2014, 1000},    {SF::TimesBold, 0x2014, 1000},    {SF::TimesBoldItalic, 0x2014, 1000},
      {SF::TimesItalic, 0x2014, 889},    {SF::Helvetica, U'@', 1015},      {SF::Helvetica, U'A', 667},
      {SF::Symbol, 0xF8FF, 790},         {SF::Helvetica, 0xA0, std::nullopt}, {SF::Helvetica, 0xAD, std::nullopt},
      {SF::Courier, U'W', 600},          {SF::ZapfDingbats, 0x2701, 974},  {SF::Helvetica, 0x2701, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standard_width(c.font, c.cp), c.width) << static_cast<int>(c.font) << " U+" << std::hex << static_cast<std::uint32_t>(c.cp);
  }
}

TEST(StandardFonts, ClassifyByName) {
  struct Case {
    const char* name;
    std::optional<SF> expected;
  } cases[] = {
      {"Helvetica", SF::Helvetica},
      {"ABCDEF+Helvetica", SF::Helvetica},
      {"Helvetica-Oblique", SF::Helvetica},
      {"Helvetica-BoldOblique", SF::HelveticaBold},
      {"Arial,Bold", SF::HelveticaBold},
      {"ArialMT", SF::Helvetica},
      {"TimesNewRomanPS-BoldItalicMT", SF::TimesBoldItalic},
      {"Times-Bold", SF::TimesBold},
      {"Times-Italic", SF::TimesItalic},
      {"TIMES-ROMAN", SF::TimesRoman},
      {"CourierNewPSMT", SF::Courier},
      {"Courier-BoldOblique", SF::Courier},
      {"Symbol", SF::Symbol},
      {"SymbolMT", SF::Symbol},
      {"ABCDEF+SymbolITC", SF::Symbol},
      {"Symbol,Bold", std::nullopt},
      {"ZapfDingbats", SF::ZapfDingbats},
      {"Dingbats", SF::ZapfDingbats},
      {"ITCZapfDingbats", SF::ZapfDingbats},
      {"ZapfDingbatsITC", SF::ZapfDingbats},
      {"Calibri", std::nullopt},
      {"", std::nullopt},
      {"ABCDEF+", std::nullopt},
      // Not a subset prefix: the whole name stays, and "abcde+symbol" is no symbol name.
      {"ABCDE+Symbol", std::nullopt},
      {"abcdef+Symbol", std::nullopt},
      {"ABCDE+Helvetica", SF::Helvetica},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_standard_font(c.name), c.expected) << c.name;
}

TEST(StandardCodeChar, Rules) {
  CodeTable differences;
  differences.set(1, 0xFB01);
  differences.set(0x41, U'Z');
  struct Case {
    std::uint8_t code;
    const CodeTable* differences;
    SF font;
    char32_t expected;
  } cases[] = {
      {0xF0, nullptr, SF::Symbol, 0xF0},
      {0xA0, nullptr, SF::Symbol, 0x20AC},
      {0x41, nullptr, SF::Symbol, 0x0391},
      {0x80, nullptr, SF::Symbol, 0x20AC},
      {0x95, nullptr, SF::Helvetica, 0x2022},
      {0x81, nullptr, SF::Helvetica, 0x81},
      {0x8D, nullptr, SF::Helvetica, 0x8D},
      {0x9F, nullptr, SF::Helvetica, 0x178},
      {0xAD, nullptr, SF::Helvetica, U'-'},
      {0xA0, nullptr, SF::Helvetica, U' '},
      {0x41, nullptr, SF::Helvetica, U'A'},
      {0x01, nullptr, SF::Helvetica, 0x01},
      {0x01, &differences, SF::Helvetica, 0xFB01},
      {0x41, &differences, SF::Symbol, U'Z'},
      {0x21, nullptr, SF::ZapfDingbats, 0x2701},
      {0xFF, nullptr, SF::ZapfDingbats, 0xFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standard_code_char(c.code, c.differences, c.font), c.expected) << int{c.code};
  }
}

// Runs of the two built-in encodings, and codes they leave out.
TEST(StandardEncodings, BuiltInTables) {
  EXPECT_EQ(font_data::SYMBOL_ENCODING.size(), 189u);
  EXPECT_EQ(font_data::ZAPF_DINGBATS_ENCODING.size(), 202u);
  struct Case {
    bool symbol;
    std::uint8_t code;
    std::optional<char32_t> expected;
  } cases[] = {
      {true, 0x22, 0x2200},  {true, 0x2E, 0x2E},    {true, 0x3F, 0x3F},    {true, 0x60, 0xF8E5},
      {true, 0x6A, 0x03D5},  {true, 0xD2, 0xF6DA},  {true, 0xEF, 0xF8F4},  {true, 0xFE, 0xF8FE},
      {true, 0x7F, std::nullopt}, {true, 0x9F, std::nullopt}, {true, 0xF0, std::nullopt}, {true, 0x1F, std::nullopt},
      {false, 0x20, U' '},   {false, 0x25, 0x260E}, {false, 0x47, 0x2727}, {false, 0x48, 0x2605},
      {false, 0x8D, 0x2775}, {false, 0xAC, 0x2460}, {false, 0xD5, 0x2192}, {false, 0xFE, 0x27BE},
      {false, 0x7F, std::nullopt}, {false, 0x8E, std::nullopt}, {false, 0xA0, std::nullopt},
      {false, 0xF0, std::nullopt}, {false, 0xFF, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = c.symbol ? symbol_encoding_char(c.code) : zapf_dingbats_encoding_char(c.code);
    EXPECT_EQ(got, c.expected) << c.symbol << " " << int{c.code};
  }
  for (const auto* table : {&font_data::SYMBOL_ENCODING}) {
    for (std::size_t i = 1; i < table->size(); ++i) EXPECT_LT((*table)[i - 1].code, (*table)[i].code);
  }
  for (std::size_t i = 1; i < font_data::ZAPF_DINGBATS_ENCODING.size(); ++i) {
    EXPECT_LT(font_data::ZAPF_DINGBATS_ENCODING[i - 1].code, font_data::ZAPF_DINGBATS_ENCODING[i].code);
  }
}

}  // namespace
}  // namespace morvath
