// Numbers and texts through parsed number formats: one row per case.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/sheets/cells/date_time.h"
#include "formats/sheets/cells/decimal_digits.h"
#include "formats/sheets/cells/format_codes.h"
#include "formats/sheets/cells/format_parse.h"
#include "formats/sheets/cells/render_number.h"

namespace converter {
namespace {

struct ValueCase {
  const char* code;  // nullptr: no format
  double value;
  bool date1904;
  const char* expected;
};

std::string render(const char* code, double value, bool date1904) {
  if (!code) return numformat_value(nullptr, value, date1904);
  const auto format = numformat_parse(code);
  if (!format) return "<invalid>";
  return numformat_value(&*format, value, date1904);
}

constexpr double inf = std::numeric_limits<double>::infinity();

const ValueCase value_cases[] = {
    // Thousands, decimals, rounding half away from zero on 15 digits.
    {"#,##0.00", 1234.5, false, "1,234.50"},
    {"#,##0", 1234567, false, "1,234,567"},
    {"#,##0", 0, false, "0"},
    {"#,##0,", 1234567, false, "1,235"},
    {"#,##0,,", 1234567890, false, "1,235"},
    {"0", 2.5, false, "3"},
    {"0", -2.5, false, "-3"},
    {"0.00", 0.125, false, "0.13"},
    {"0.00", -0.001, false, "-0.00"},
    {"0.00", 1.005, false, "1.01"},  // 1.00499999999999989... is 1.00500000000000 at 15 digits
    {"#.##", 5, false, "5"},
    {"#.##", 0.5, false, ".5"},
    {"#.##", 0, false, ""},
    {"0.0#", 5, false, "5.0"},
    {".00", 12.5, false, ".50"},
    {"0.??", 1.5, false, "1.5 "},
    {"000", 7, false, "007"},
    {"0", 1e20, false, "100000000000000000000"},
    {"0", 123456789012345678.0, false, "123456789012346000"},
    // Percent and scaling.
    {"0%", 0.5, false, "50%"},
    {"0.00%", 0.1234, false, "12.34%"},
    {"0%%", 0.5, false, "5000%%"},
    {"0%%", 5e305, false, "<general 5e305>"},  // an infinite product gives the General display
    // Sections and signs.
    {"0;(0)", -5, false, "(5)"},
    {"0;0", -5, false, "5"},
    {"0;0;\"zero\"", 0, false, "zero"},
    {"0;0;\"zero\"", -0.0, false, "zero"},
    {"#,##0 ;(#,##0)", 1234, false, "1,234 "},
    {"#,##0 ;(#,##0)", -1234, false, "(1,234)"},
    {"0;;", 5, false, "5"},
    {"0;;", -5, false, ""},
    {"0;;", 0, false, ""},
    {";0", 5, false, ""},
    {"\"x\"", -5, false, "-x"},
    {"", -5, false, "-"},
    // Conditions.
    {"[<0]0;0", -5, false, "-5"},
    {"[<0]0;[>10]0", 5, false, "5"},
    {"[>=100]\"big\";[<0]\"neg\";0.00", 150, false, "big"},
    {"[>=100]\"big\";[<0]\"neg\";0.00", -1, false, "-neg"},
    {"[>=100]\"big\";[<0]\"neg\";0.00", 5, false, "5.00"},
    {"[=1]\"one\";0", 1, false, "one"},
    {"[<>1]\"other\";0", 2, false, "other"},
    // Scientific.
    {"0.00E+00", 12345, false, "1.23E+04"},
    {"0.00E+00", 0.001, false, "1.00E-03"},
    {"0.00E+00", 0, false, "0.00E+00"},
    {"0.0E+0", 9.999, false, "1.0E+1"},
    {"##0.0E+0", 12345, false, "12.3E+3"},
    {"##0.0E+0", 0.5, false, "500.0E-3"},
    {"0.00E-00", 12345, false, "1.23E04"},
    {"0.00E+00", -12345, false, "-1.23E+04"},
    {"0.00E+00", 1e300, false, "1.00E+300"},
    {"0.00E+00", 1e-310, false, "1.00E-310"},
    {"0.00E+00", 5e-324, false, "<general 5e-324>"},  // 10^-324 is 0 as a double
    // Fractions.
    {"# ?/?", 1.25, false, "1 1/4"},
    {"# ?/?", 1.0 / 3, false, " 1/3"},
    {"# ?/?", 2, false, "2"},
    {"# ?/?", 0, false, "0"},
    {"# ?/?", 0.999, false, "1"},
    {"# ?/?", -1.25, false, "-1 1/4"},
    {"?/?", 1.25, false, "5/4"},
    {"?/?", 0.9999, false, "1/1"},
    {"# ?\?/16", 1.3, false, "1  5/16"},
    {"# ?\?/16", 2, false, "2"},
    {"# ?\?/??", 3.14159265358979, false, "3 14/99"},
    {"# ??\?/???", 3.14159265358979, false, "3  16/113"},
    {"# ?/?", 1e15, false, "1000000000000000"},
    {"0 ?/?", 0.5, false, "0 1/2"},
    // General.
    {nullptr, 0.1 + 0.2, false, "0.3"},
    {nullptr, 1.0 / 3, false, "0.333333333333333"},
    {nullptr, 1e20, false, "100000000000000000000"},
    {nullptr, 123456789.123456789, false, "123456789.123457"},
    {nullptr, -0.0, false, "-0"},
    {nullptr, 1e-5, false, "0.00001"},
    {nullptr, inf, false, "inf"},
    {nullptr, -inf, false, "-inf"},
    {nullptr, std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
    {"General", 5, false, "5"},
    {"\"$\"General", -5, false, "$-5"},
    {"General\" kg\"", 5, false, "5 kg"},
    {"General;General", -5, false, "5"},
    {"0", inf, false, "inf"},
    {"@", 5, false, "5"},
    {"0;@", -5, false, "-5"},
    // Dates and times.
    {"d-mmm-yy", 45000, false, "2023-03-15"},
    {"mm-dd-yy", 45000, false, "2023-03-15"},
    {"yyyy/mm/dd", 45000, false, "2023-03-15"},
    {"m/d/yy h:mm", 45000.5, false, "2023-03-15 12:00:00"},
    {"m/d/yy h:mm", 45000, false, "2023-03-15"},
    {"yyyy-mm-dd", 1, false, "1900-01-01"},
    {"yyyy-mm-dd", 59, false, "1900-02-28"},
    {"yyyy-mm-dd", 60, false, "60"},
    {"yyyy-mm-dd", 61, false, "1900-03-01"},
    {"yyyy-mm-dd", 2958465.9, false, "9999-12-31"},
    {"yyyy-mm-dd", 2958466, false, "2958466"},
    {"yyyy-mm-dd", 1, true, "1904-01-02"},
    {"yyyy-mm-dd", 0, true, "0"},
    {"yyyy-mm-dd", 1.5, true, "1904-01-02"},
    {"yyyy-mm-dd", 2958465.9, true, "2958465.9"},
    {"yyyy-mm-dd", 59.99999999999, false, "1900-02-28"},
    {"yyyy-mm-dd", 0.5, false, "0.5"},
    {"yyyy-mm-dd hh:mm", 0.25, false, "06:00:00"},
    {"yyyy-mm-dd", -1, false, "-1"},
    {"h:mm AM/PM", 0.5, false, "12:00:00"},
    {"h:mm", 1.75, false, "18:00:00"},
    {"h:mm", -0.25, false, "06:00:00"},
    {"h:mm:ss", 0.9999999999, false, "00:00:00"},
    {"mm:ss", 0.0007, false, "00:01:00"},
    {"mmss.0", 0.5, false, "12:00:00"},
    {"[h]:mm:ss", 1.5, false, "36:00:00"},
    {"[h]:mm:ss", -0.5, false, "-12:00:00"},
    {"[mm]:ss", 1.5, false, "36:00:00"},
    {"[h]:mm:ss", 1e300, false, "5124095576030431:00:15"},
    {"0;yyyy-mm-dd", -5, false, "-5"},
    // Number texts are cleaned like any cell text.
    {"0\"\xC2\xA0kg\"", 5, false, "5 kg"},
    {"0.0\"\x01x\"", 5, false, "5.0x"},
    {"0\" \xC3\xA9t\xC3\xA9\"", 5, false, "5 \xC3\xA9t\xC3\xA9"},
    {"yyyy-mm-dd", std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
};

TEST(NumberFormatValue, RendersEachCase) {
  for (const ValueCase& c : value_cases) {
    const std::string_view expected = c.expected;
    const std::string want = expected.starts_with("<general ") ? numformat_general(c.value) : std::string(expected);
    EXPECT_EQ(render(c.code, c.value, c.date1904), want)
        << "code " << (c.code ? c.code : "(none)") << " value " << c.value << (c.date1904 ? " 1904" : "");
  }
}

struct BuiltinCase {
  std::uint32_t id;
  double value;
  const char* expected;
};

const BuiltinCase builtin_cases[] = {
    {0, 1.5, "1.5"},          {1, 1.5, "2"},          {2, 1.5, "1.50"},         {3, 1234.5, "1,235"},
    {4, -1234.5, "-1,234.50"}, {9, 0.25, "25%"},       {10, 0.25, "25.00%"},     {11, 12345, "1.23E+04"},
    {12, 1.5, "1 1/2"},       {13, 1.5, "1  1/ 2"},    {14, 45000, "2023-03-15"}, {22, 45000.25, "2023-03-15 06:00:00"},
    {37, -1234, "(1,234)"},   {38, -1234, "(1,234)"}, {39, 1234, "1,234.00"},   {40, -1.5, "(1.50)"},
    {45, 0.5, "12:00:00"},    {46, 2, "48:00:00"},    {47, 0.25, "06:00:00"},   {48, 12345, "12.3E+3"},
    {49, 5, "5"},             {5, 5, "5"},            {23, 5, "5"},             {50, 5, "5"},
};

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

TEST(NumberFormatValue, LongFormatsRenderLikeShortOnes) {
  const std::string hashes(1000, '#');
  const struct {
    std::string code;
    double value;
    std::string expected;
  } cases[] = {
      {hashes + "0", 12345, "12345"},
      {hashes + "0.00", 1234.5, "1234.50"},
      {"#," + hashes + "0", 1234567, "1,234,567"},
      {hashes + "0.0E+00", 12345, "12345.0E+00"},
      {"# " + hashes + "?/?", 1.25, "1 1/4"},
      // A hidden fraction drops the literals that repeat its denominator.
      {repeated("#[$16]", 1000) + " ?/16", 2, "216"},
      {repeated("#[$16]", 3) + " ?/16", 2.5, "1616216 8/16"},
      // Empty literals between placeholders write nothing.
      {repeated("#\"\"", 1000) + "0.0" + repeated("#\"\"", 5), 3.25, "3.25"},
      {repeated("0", 30) + "#", 5, repeated("0", 30) + "5"},
      {repeated("?", 20) + ".?", 5, repeated(" ", 19) + "5. "},
      {"0.00E+" + repeated("#", 1000) + "0", 12345, "1.23E+" + repeated("0", 1000) + "4"},
  };
  for (const auto& c : cases) {
    const auto format = numformat_parse(c.code);
    ASSERT_TRUE(format) << c.code.substr(0, 40);
    EXPECT_EQ(numformat_value(&*format, c.value, false), c.expected) << c.code.substr(0, 40);
  }
}

TEST(NumberFormatValue, PlaceholdersThatWriteNothingAreGroupedOnce) {
  // A cell walks the steps of its format, not its placeholders: a million
  // '#' before a '0' are one run with one place that writes a fill.
  const auto format = numformat_parse(std::string(1000000, '#') + "0");
  ASSERT_TRUE(format);
  const auto& section = std::get<NumberSection>(format->sections[0].kind);
  ASSERT_EQ(section.steps.size(), 1u);
  EXPECT_EQ(section.steps[0].end - section.steps[0].begin, 1000001u);
  EXPECT_EQ(section.placeholders[0].filled, (std::vector<std::uint32_t>{1000000}));
  const auto short_form = numformat_parse("#0");
  ASSERT_TRUE(short_form);
  for (double v : {0.0, 7.0, 123456789.0, -42.5}) {
    EXPECT_EQ(numformat_value(&*format, v, false), numformat_value(&*short_form, v, false)) << v;
  }
}

TEST(NumberFormatValue, GeneralDisplayIsPositional) {
  EXPECT_EQ(numformat_general(5e305), "5" + std::string(305, '0'));
  EXPECT_EQ(numformat_general(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(numformat_general(std::numeric_limits<double>::max()), "17976931348623157" + std::string(292, '0'));
}

TEST(NumberFormatValue, GeneralDisplayOfWholeAndNearWholeNumbers) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1, "1"},
      {-7, "-7"},
      {100000, "100000"},
      {999999999999999, "999999999999999"},
      {-999999999999999, "-999999999999999"},
      {1e15, "1000000000000000"},
      {999999999999999.5, "1000000000000000"},
      {4503599627370497, "4503599627370500"},
      {123456789012345678.0, "123456789012346000"},
      {0.5, "0.5"},
      {12345.25, "12345.25"},
      {1e-7, "0.0000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(numformat_general(c.value), c.expected) << c.value;
}

TEST(NumberFormatValue, BuiltinIdsRenderThroughTheirCodes) {
  const CustomFormats none;
  for (const BuiltinCase& c : builtin_cases) {
    const auto format = numformat_lookup(c.id, none);
    EXPECT_EQ(numformat_value(format.get(), c.value, false), c.expected) << "id " << c.id;
  }
}

TEST(NumberFormatValue, CustomCodesReplaceBuiltinsAndEmptyCodesGiveGeneral) {
  const CustomFormats custom{{1, "0.000"}, {164, "0.0"}, {165, ""}, {166, "0.0 kg"}};
  EXPECT_EQ(numformat_value(numformat_lookup(1, custom).get(), 2, false), "2.000");
  EXPECT_EQ(numformat_value(numformat_lookup(164, custom).get(), 2, false), "2.0");
  EXPECT_EQ(numformat_lookup(165, custom), nullptr);
  EXPECT_EQ(numformat_lookup(166, custom), nullptr);
  EXPECT_EQ(numformat_lookup(0, custom), nullptr);
  EXPECT_EQ(numformat_lookup(7, custom), nullptr);
}

struct TextCase {
  const char* code;
  const char* text;
  const char* expected;
};

const TextCase text_cases[] = {
    {nullptr, "a\nb", "a\nb"},  // without a format the reader's cleaning stands
    {"@", "abc", "abc"},
    {"@", "a\x01" "b\xC2\xA0" "c", "ab c"},
    {"\"<\"@\">\"", "x", "<x>"},
    {"0;0;0;\"t:\"@_)", "x", "t:x "},
    {"@ @", "ab", "ab ab"},
    {";;;", "hidden", ""},
    {"0.00", "as is", "as is"},
    {"0;0;0", "as is", "as is"},
    {"@%,", "x", "x%,"},
    {"\"\"@\"\"_x\"\"@\"\"", "", " "},
    {"\"a\"\"\"@\"\"%", "", "a%"},
    {"\"a\"\"\"@\"\"%", "t", "at%"},
};

TEST(NumberFormatText, TextCellsThroughTheirFormat) {
  for (const TextCase& c : text_cases) {
    std::string got;
    if (!c.code) {
      got = numformat_text(nullptr, c.text);
    } else {
      const auto format = numformat_parse(c.code);
      ASSERT_TRUE(format) << c.code;
      got = numformat_text(&*format, c.text);
      EXPECT_LE(got.size(), numformat_text_size(&*format, std::string_view(c.text).size())) << c.code;
    }
    EXPECT_EQ(got, c.expected) << (c.code ? c.code : "(none)");
  }
}

TEST(NumberFormatText, TextSectionsAreSummedOnce) {
  // A million placeholders between empty literals: an empty text costs the
  // literals only, and the size bound is counted when the format is parsed.
  const auto format = numformat_parse(repeated("@\"\"", 1000000) + "\"end\"");
  ASSERT_TRUE(format);
  const auto& text = std::get<TextSection>(format->sections[0].kind);
  EXPECT_EQ(text.tokens.size(), 1000001u);
  EXPECT_EQ(text.text_placeholders, 1000000u);
  EXPECT_EQ(text.without_text, "end");
  EXPECT_EQ(numformat_text(&*format, ""), "end");
  EXPECT_EQ(numformat_text_size(&*format, 0), 3u);
  EXPECT_EQ(numformat_text_size(&*format, 2), 2000003u);
  EXPECT_EQ(numformat_text_size(&*format, std::uint64_t{1} << 62), std::numeric_limits<std::uint64_t>::max());
}

TEST(NumberFormatValue, DigitPlaceholdersSpreadRightAligned) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(numformat_digit_placeholders("12345", "00"), (Pieces{"1234", "5"}));
  EXPECT_EQ(numformat_digit_placeholders("5", "0#?"), (Pieces{"0", "", "5"}));
  EXPECT_EQ(numformat_digit_placeholders("5", "?#"), (Pieces{" ", "5"}));
  EXPECT_EQ(numformat_digit_placeholders("5", ""), (Pieces{}));
  EXPECT_EQ(numformat_digit_placeholders("", "#"), (Pieces{""}));
}

TEST(NumberFormatValue, FixedDigitsRoundOnTheFifteenDigitForm) {
  struct Case {
    double v;
    std::uint32_t places;
    const char* integer;
    const char* fraction;
  };
  const Case cases[] = {
      {2.5, 0, "3", ""},          {0.125, 2, "", "13"},  {0.004, 2, "", "00"},    {0.005, 2, "", "01"},
      {999.9996, 3, "1000", "000"}, {0, 3, "", "000"},   {1e-20, 2, "", "00"},    {5e-16, 15, "", "000000000000001"},
      {9.5e-16, 15, "", "000000000000001"}, {123.456, 1, "123", "5"},
  };
  for (const Case& c : cases) {
    const auto d = fixed_digits(c.v, c.places);
    ASSERT_TRUE(d) << c.v;
    EXPECT_EQ(d->integer, c.integer) << c.v << " at " << c.places;
    EXPECT_EQ(d->fraction, c.fraction) << c.v << " at " << c.places;
  }
  EXPECT_FALSE(fixed_digits(1, 513));
  EXPECT_TRUE(fixed_digits(1, 512));
  EXPECT_FALSE(fixed_digits(inf, 0));
}

TEST(NumberFormatValue, DecimalNumbersReadAsWorkbooksWriteThem) {
  EXPECT_EQ(read_decimal_number("1.5"), 1.5);
  EXPECT_EQ(read_decimal_number("+.5e1"), 5);
  EXPECT_EQ(read_decimal_number("-2."), -2);
  EXPECT_EQ(read_decimal_number("1E400"), inf);
  EXPECT_EQ(read_decimal_number("-1e400"), -inf);
  EXPECT_EQ(read_decimal_number("1e-400"), 0);
  EXPECT_EQ(read_decimal_number("InFinity"), inf);
  EXPECT_TRUE(std::isnan(*read_decimal_number("NAN")));
  for (const char* bad : {"", "+", ".", "1e", "1e+", "0x10", "1,5", " 1", "1 ", "nan(1)", "infinit", "e5"}) {
    EXPECT_FALSE(read_decimal_number(bad)) << bad;
  }
}

}  // namespace
}  // namespace converter
