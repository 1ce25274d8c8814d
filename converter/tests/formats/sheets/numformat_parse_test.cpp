// Number-format codes to sections: validity, kinds and the fields the
// rendering relies on.
#include <gtest/gtest.h>

#include <string>

#include "formats/sheets/cells/format_parse.h"

namespace converter {
namespace {

TEST(NumberFormatParse, ValidityOfCodes) {
  struct Case {
    const char* code;
    bool valid;
  };
  const Case cases[] = {
      {"0;-0;;@", true},      {";;;", true},          {"0;0;0;0", false},        {"0;0;0;General", false},
      {"@;0", false},         {"0;0;0;0;0", false},   {"0.0 kg", false},         {"0.0 \\k\\g", true},
      {"0.0 \"kg\"", true},   {"[Red]#,##0", true},   {"[Color10]0", true},      {"[COLOR 56]0", true},
      {"[color +7]0", true},  {"[Color57]0", false},  {"[Color0]0", false},      {"[DBNum1]0", false},
      {"[]0", false},         {"[$€-407]#,##0.00", true}, {"[$-409]h:mm", true}, {"[>=100]0;[<0]-0;0.00", true},
      {"[>1]0;[<5]0;[=3]0", false}, {"[>1][<5]0", false}, {"[>abc]0", false},    {"[<= 1e3 ]0", true},
      {"[=inf]0", true},      {"?/", false},          {"0/", false},             {"0/5#", false},
      {"5", false},           {"# ?\?/16", true},     {"0.00E+00", true},        {"0E+", false},
      {"0.0E+0.0", false},    {"0E+0E+0", false},     {"0E", false},             {"ggg", false},
      {"b", false},           {"General", true},      {"\"x\"General", true},    {"General 0", false},
      {"\"open", false},      {"[Red", false},        {"0\\", false},            {"0_", false},
      {"0*", false},          {"0*-", true},          {"0_)", true},             {"!0", false},
      {"0;@;0", false},       {"[<0]@", false},       {"@ \"x\" @", true},       {"@0", false},
      {"yyyy@", false},       {"yyyy5", false},       {"yy E+0", false},         {"AM/PM", true},
      {"A/P", true},          {"Ax", false},          {"[hh]:mm", true},         {"[hm]", false},
      {"0.0.0", false},       {"0/0.0", false},       {"\xC3\xA9", false},       {"\\\xC3\xA9" "0", true},
      {"", true},             {"[s].00", true},       {"#,##0.00_);[Red](#,##0.00)", true},
      {"0 ?/? ?/?", true},    {"0/1/2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(numformat_parse(c.code).has_value(), c.valid) << c.code;
}

const NumberSection& number_section(const NumberFormat& f, std::size_t k = 0) {
  return std::get<NumberSection>(f.sections.at(k).kind);
}

TEST(NumberFormatParse, NumberSectionFields) {
  struct Case {
    const char* code;
    std::uint32_t integer, decimal, numerator, denominator, scale, percent;
    bool thousands, scientific;
  };
  const Case cases[] = {
      {"#,##0", 4, 0, 0, 0, 0, 0, true, false},   {"0,", 1, 0, 0, 0, 1, 0, false, false},
      {"#,##0,,", 4, 0, 0, 0, 2, 0, true, false}, {",0", 1, 0, 0, 0, 0, 0, false, false},
      {"# ?/?", 1, 0, 1, 1, 0, 0, false, false},  {"# ?\?/16", 1, 0, 2, 0, 0, 0, false, false},
      {"0.00E+00", 1, 2, 0, 0, 0, 0, false, true}, {"0.0%%", 1, 1, 0, 0, 0, 2, false, false},
      {"?/?", 0, 0, 1, 1, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    const auto f = numformat_parse(c.code);
    ASSERT_TRUE(f) << c.code;
    const NumberSection& s = number_section(*f);
    EXPECT_EQ(s.integer_digits, c.integer) << c.code;
    EXPECT_EQ(s.decimal_digits, c.decimal) << c.code;
    EXPECT_EQ(s.numerator_digits, c.numerator) << c.code;
    EXPECT_EQ(s.denominator_digits, c.denominator) << c.code;
    EXPECT_EQ(s.scale_commas, c.scale) << c.code;
    EXPECT_EQ(s.percent_count, c.percent) << c.code;
    EXPECT_EQ(s.thousands, c.thousands) << c.code;
    EXPECT_EQ(s.scientific, c.scientific) << c.code;
  }
  EXPECT_EQ(number_section(*numformat_parse("# ?\?/16")).fixed_denominator, 16u);
  EXPECT_FALSE(numformat_parse("# ?/99999999999999999999"));  // a denominator past u64
}

TEST(NumberFormatParse, LiteralsAreGathered) {
  const auto escaped = numformat_parse("0.0 \\k\\g");
  const auto quoted = numformat_parse("0.0 \"kg\"");
  ASSERT_TRUE(escaped && quoted);
  for (const auto* f : {&*escaped, &*quoted}) {
    const auto& tokens = number_section(*f).tokens;
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back().kind, FormatToken::Kind::Literal);
    EXPECT_EQ(tokens.back().text, " kg");
  }
  const auto currency = numformat_parse("[$€-407]#,##0.00");
  ASSERT_TRUE(currency);
  EXPECT_EQ(number_section(*currency).tokens.front().text, "€");
  const auto comma = numformat_parse(",0");
  EXPECT_EQ(number_section(*comma).tokens.front().text, ",");
}

TEST(NumberFormatParse, DateAndTimeFlags) {
  struct Case {
    const char* code;
    bool has_date, has_time, elapsed;
  };
  const Case cases[] = {
      {"mmss.0", false, true, false}, {"mm:ss", false, true, false}, {"h:mm", false, true, false},
      {"mmm-yy", true, false, false}, {"m/d/yy", true, false, false}, {"[h]:mm:ss", false, true, true},
      {"h:mm AM/PM", false, true, false}, {"m/d/yy h:mm", true, true, false}, {"[s]", false, true, true},
      {"yyyy-mm-dd hh:mm", true, true, false}, {"m", true, false, false}, {"mm ss", false, true, false},
  };
  for (const Case& c : cases) {
    const auto f = numformat_parse(c.code);
    ASSERT_TRUE(f) << c.code;
    const auto& s = std::get<DateTimeSection>(f->sections[0].kind);
    EXPECT_EQ(s.has_date, c.has_date) << c.code;
    EXPECT_EQ(s.has_time, c.has_time) << c.code;
    EXPECT_EQ(s.elapsed, c.elapsed) << c.code;
  }
}

TEST(NumberFormatParse, GeneralSectionsSplitTheirLiterals) {
  const auto quoted = numformat_parse("\"ab\"General");
  ASSERT_TRUE(quoted);
  const auto& g = std::get<GeneralSection>(quoted->sections[0].kind);
  EXPECT_EQ(g.prefix, "ab");
  EXPECT_EQ(g.suffix, "");
  const auto both = numformat_parse("_(\"$\"General_)");
  ASSERT_TRUE(both);
  const auto& h = std::get<GeneralSection>(both->sections[0].kind);
  EXPECT_EQ(h.prefix, " $");
  EXPECT_EQ(h.suffix, " ");
  const auto plain = numformat_parse("general");
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::get<GeneralSection>(plain->sections[0].kind).prefix, "");
}

TEST(NumberFormatParse, TheLastGeneralKeywordSplitsTheLiterals) {
  std::string many;
  for (int k = 0; k < 100000; ++k) many += "_ General";
  const struct {
    std::string code;
    std::string prefix;
    std::string suffix;
  } cases[] = {
      {"\"ab\"General\"cd\"General\"e\"", "abcd", "e"},
      {"General\"x\"General", "x", ""},
      {"\"ab\"General\"cd\"", "ab", "cd"},
      {many + "\"z\"", std::string(100000, ' '), "z"},
  };
  for (const auto& c : cases) {
    const auto f = numformat_parse(c.code);
    ASSERT_TRUE(f) << c.code.substr(0, 40);
    const auto& g = std::get<GeneralSection>(f->sections[0].kind);
    EXPECT_EQ(g.prefix, c.prefix) << c.code.substr(0, 40);
    EXPECT_EQ(g.suffix, c.suffix) << c.code.substr(0, 40);
  }
}

TEST(NumberFormatParse, ConditionsAndSections) {
  const auto f = numformat_parse("[>=100]0;[<0]-0;0.00");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->sections.size(), 3u);
  ASSERT_TRUE(f->sections[0].condition);
  EXPECT_EQ(f->sections[0].condition->op, ConditionOp::GreaterEqual);
  EXPECT_EQ(f->sections[0].condition->threshold, 100);
  EXPECT_EQ(f->sections[1].condition->op, ConditionOp::Less);
  EXPECT_FALSE(f->sections[2].condition);
  const auto four = numformat_parse("0;-0;;@");
  ASSERT_TRUE(four);
  EXPECT_TRUE(number_section(*four, 2).tokens.empty());
  EXPECT_TRUE(std::holds_alternative<TextSection>(four->sections[3].kind));
}

}  // namespace
}  // namespace converter
