#include <gtest/gtest.h>

#include "model/inlines.h"

namespace converter {
namespace {

Inline text(std::string s, bool bold = false) {
  Text t;
  t.text = std::move(s);
  t.bold = bold;
  return t;
}

TEST(InlineUtils, Blankness) {
  EXPECT_TRUE(inlines_blank(text("   ")));
  EXPECT_TRUE(inlines_blank(text("\xE3\x80\x80\xC2\xA0")));  // ideographic and no-break space
  EXPECT_FALSE(inlines_blank(text("a", true)));
  EXPECT_FALSE(inlines_blank(Inline{Link{LinkTarget::url("http://x"), {text(" ")}}}));
  EXPECT_TRUE(inlines_blank(Inline{Link{LinkTarget::url(""), {Bookmark{"b"}}}}));
  EXPECT_TRUE(inlines_blank(Inline{Link{LinkTarget::url(""), {}}}));
  EXPECT_FALSE(inlines_blank(Inline{Image{"", std::nullopt}}));
  EXPECT_TRUE(inlines_blank(Inline{Math{" \t"}}));
  EXPECT_TRUE(inlines_blank(Inline{LineBreak{}}));
  EXPECT_FALSE(inlines_blank(Inline{FootnoteRef{"1"}}));
  EXPECT_FALSE(inlines_blank(Inline{Checkbox{false}}));
  EXPECT_TRUE(inlines_blank(std::vector<Inline>{}));
}

TEST(InlineUtils, PlainText) {
  std::vector<Inline> in{text("a"), LineBreak{}, Checkbox{true}, Link{LinkTarget::url("u"), {text("link")}},
                         Bookmark{"b"}, FootnoteRef{"f"}, Image{"alt", std::nullopt}, Math{"x^2"},
                         Checkbox{false}};
  EXPECT_EQ(inlines_plain_text(in), "a\n[x]linkaltx^2[ ]");
}

TEST(InlineUtils, ClearEmphasisReachesIntoLinks) {
  Text t;
  t.text = "x";
  t.bold = t.italic = t.strike = t.code = true;
  std::vector<Inline> in{t, Link{LinkTarget::url("u"), {t}}};
  clear_emphasis(in, TextFlags{flag_on, flag_off, flag_off, flag_off});
  for (const Text* got : {&std::get<Text>(in[0]), &std::get<Text>(std::get<Link>(in[1]).content[0])}) {
    EXPECT_FALSE(got->bold);
    EXPECT_TRUE(got->italic && got->strike && got->code);
  }
}

// An inner link leaves its content in place; other inlines stay in order.
TEST(InlineUtils, UnwrapLinks) {
  std::vector<Inline> in{text("a"), Link{LinkTarget::url("u"), {text("b"), LineBreak{}}}, text("c")};
  unwrap_links(in);
  EXPECT_EQ(in, (std::vector<Inline>{text("a"), text("b"), LineBreak{}, text("c")}));
  std::vector<Inline> none{text("a"), Bookmark{"m"}};
  unwrap_links(none);
  EXPECT_EQ(none, (std::vector<Inline>{text("a"), Bookmark{"m"}}));
}

TEST(InlineUtils, MergeTristate) {
  EXPECT_EQ(merge_tristate_flags({2, 0, 2, 1}, {1, 1, 2, 0}), (TextFlags{1, 0, 2, 1}));
}

TEST(InlineUtils, TextCleanups) {
  struct Case {
    std::string in, collapsed, cleaned;
  };
  const Case cases[] = {
      {"\t a\n\nb\xC2\xA0", " a b ", "\t a  b "},
      {"a\r\nb", "a b", "a b"},
      {"a\r\rb", "a b", "a  b"},
      {"a\n\rb", "a b", "a  b"},
      {"soft\xC2\xADhy\xE2\x80\x8Bphen\xEF\xBB\xBF", "soft\xC2\xADhy\xE2\x80\x8Bphen\xEF\xBB\xBF", "softhyphen"},
      {"c\x01\x7f\xC2\x85" "d", "c\x01\x7f d", "cd"},
      {"\xE2\x80\x83x\xE3\x80\x80", " x ", "\xE2\x80\x83x\xE3\x80\x80"},
      {"bad\xFF", "bad\xEF\xBF\xBD", "bad\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(collapse_whitespace(c.in), c.collapsed) << c.in;
    EXPECT_EQ(clean_text(c.in), c.cleaned) << c.in;
  }
}

TEST(InlineUtils, TrimUnicodeWhitespace) {
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 ab c\xC2\xA0\n"), "ab c");
  EXPECT_EQ(trim_white_space("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(trim_white_space("  "), "");
}

}  // namespace
}  // namespace converter
