// Text of the body: code pages, font character sets, Unicode escapes and
// their fallback characters, symbols and ignored destinations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtf_test_util.h"

namespace {

using rtf_test::md;
using rtf_test::md_of;

struct Case {
  std::string body;
  std::string expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(md(c.body), c.expected) << c.body;
}

TEST(RtfText, UnicodeEscapesAndFallbacks) {
  expect_cases({
      {"\\u8364?", "\u20ac"},
      {"\\uc0\\u8364?", "\u20ac?"},
      {"\\uc2\\u8364\\'80?x", "\u20acx"},
      {"{\\uc2\\u8364}abc", "\u20acc"},
      {"\\u8364{}?x", "\u20acx"},
      {"\\u-10179\\u-8704?x", "\U0001F600x"},
      {"\\u-10179?plain", "plain"},
      {"\\u-10179\\u-10179\\u-8704?x", "x"},
      {"\\u-4064?", "\uf020"},
      {"\\u1114112?x", "x"},
      {"\\u x", "x"},
      {"{\\*\\unknown \\u8364?}y", "y"},
      {"\\u8364\\tab x", "\u20acx"},
  });
}

TEST(RtfText, CodePagesAndFontCharsets) {
  const std::string fonts =
      "{\\fonttbl{\\f1\\fcharset134 SimSun;}{\\f2\\fcharset128 MS Mincho;}{\\f3\\fcharset136 MingLiU;}"
      "{\\f4\\fcharset204 Times;}{\\f5\\fcharset0 Arial;}}";
  auto doc = [&](const std::string& header, const std::string& body) {
    return md_of("{\\rtf1\\ansi" + header + fonts + body + "}");
  };
  EXPECT_EQ(doc("", "{\\f1 \\'c4\\'e3\\'ba\\'c3}"), "\u4f60\u597d");
  EXPECT_EQ(doc("", "{\\f2 \\'93\\'fa\\'96\\'7b}"), "\u65e5\u672c");
  EXPECT_EQ(doc("", "{\\f3 \\'a4\\'a4\\'a4\\'e5}"), "\u4e2d\u6587");
  EXPECT_EQ(doc("", "{\\f4 \\'cf\\'f0\\'e8}"), "\u041f\u0440\u0438");
  EXPECT_EQ(doc("", "{\\f5 \\'e9}"), "\u00e9");
  EXPECT_EQ(doc("\\ansicpg1251", "{\\f5 \\'cf}\\'e0"), "\u041f\u0430");
  EXPECT_EQ(doc("\\ansicpg1251", "{\\f9 \\'cf}"), "\u041f");
  // The group's font ends with the group.
  EXPECT_EQ(doc("", "{\\f4 \\'cf}\\'cf"), "\u041f\u00cf");
}

TEST(RtfText, SymbolsAndSpecialWords) {
  expect_cases({
      {"a\\~b", "a b"},
      {"a\\_b", "a-b"},
      {"a\\-b\\:c\\|d", "abcd"},
      {"\\{x\\}", "{x}"},
      {"\\lquote a\\rquote  \\ldblquote b\\rdblquote", "\u2018a\u2019 \u201cb\u201d"},
      {"\\bullet\\emdash\\endash", "\u2022\u2014\u2013"},
      {"a\\tab b", "a b"},
      {"a\\line b", "a\\\nb"},
  });
}

TEST(RtfText, IgnoredDestinationsAndStars) {
  expect_cases({
      {"{\\*\\unknown gone}kept", "kept"},
      {"{\\unknown kept}", "kept"},
      {"{\\info{\\title T}{\\author A}}body", "body"},
      {"{\\header head}{\\footer foot}body", "body"},
      {"{\\colortbl;\\red0\\green0\\blue0;}body", "body"},
      {"a{\\*\\x \\par}b", "ab"},
      {"{\\*\\shppict kept}", "kept"},
  });
}

TEST(RtfText, CharacterFlags) {
  expect_cases({
      {"\\b bold\\b0  plain", "**bold** plain"},
      {"{\\i it}", "*it*"},
      {"\\strike s\\strike0", "~~s~~"},
      {"\\b\\i x\\plain  y", "***x*** y"},
  });
}

TEST(RtfText, NotRtf) {
  for (std::string input : {"{\\rt", "%PDF-1.4", "{\\rtx1}", ""}) {
    auto doc = converter::read_rtf(rtf_test::bytes_of(input));
    ASSERT_FALSE(doc.has_value()) << input;
    EXPECT_EQ(doc.error(), converter::ConvertError::malformed(std::nullopt, "not an RTF file"));
  }
  auto empty = converter::read_rtf(rtf_test::bytes_of("{\\rtf"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->blocks.empty());
}

}  // namespace
