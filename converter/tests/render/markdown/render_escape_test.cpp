/*
 * Unit-tests the escaping helpers directly, without rendering documents. `escape_markdown_text` is
 * checked under several `EscapeContext` flags and `InlineMode` values. `text_closer_flags` and
 * `delimiter_run_flanking` report which delimiters a text could close, and `inline_has_backtick`
 * finds backticks across inline kinds. `escape_link_destination` covers link targets. Every case
 * pairs an input with its exact expected output.
 */
#include <string>

#include <gtest/gtest.h>

#include "render/markdown/escape.h"
#include "render_builders.h"

namespace {

using namespace build;

// Sets only `at_line_start`; every other flag keeps its default.
EscapeContext line_start() {
  EscapeContext c;
  c.at_line_start = true;
  return c;
}

TEST(Escape, ContextFlags) {
  struct Case {
    const char* name;
    std::string text;
    InlineMode mode;
    EscapeContext ctx;
    std::string expected;
  };
  // Each context below sets a single flag on a default `EscapeContext`. `following.star` and
  // `following.underscore` mean a later text could close that delimiter.
  EscapeContext markup;
  markup.before_markup = true;
  EscapeContext nonspace;
  nonspace.before_nonspace = true;
  EscapeContext emphasis;
  emphasis.in_emphasis = true;
  EscapeContext link_text;
  link_text.in_link_text = true;
  EscapeContext star_follows;
  star_follows.following.star = true;
  EscapeContext underscore_follows;
  underscore_follows.following.underscore = true;
  // At a line start only Body mode escapes block markers. "##a" and "-a" need no escape, but a
  // lone "-" or "#" does. In Body mode a marker after a line feed is escaped even without the
  // flag, while Cell keeps it plain. A star is escaped only if it can open, meaning it is not
  // before a space, and markup or a closer follows. "&x;" becomes "&amp;x;", but "&;" and "&a b;"
  // are left alone.
  const Case cases[] = {
      {"line start only in body", "# a", InlineMode::Heading, line_start(), "# a"},
      {"line start in body", "# a", InlineMode::Body, line_start(), "\\# a"},
      {"lone hash at the end", "#", InlineMode::Body, line_start(), "\\#"},
      {"hashes then a word", "##a", InlineMode::Body, line_start(), "##a"},
      {"leading spaces keep the line start", "  > a", InlineMode::Body, line_start(), "  \\> a"},
      {"minus run before a visible run", "-", InlineMode::Body, [] { auto c = line_start(); c.before_nonspace = true; return c; }(), "\\-"},
      {"minus before a visible character", "-a", InlineMode::Body, line_start(), "-a"},
      {"lone minus at the end", "-", InlineMode::Body, line_start(), "\\-"},
      {"rule with spaces", "- - -", InlineMode::Body, line_start(), "\\- - -"},
      {"plus before text", "+x", InlineMode::Body, line_start(), "+x"},
      {"equals line", "== =", InlineMode::Body, line_start(), "\\== ="},
      {"equals in text", "=a", InlineMode::Body, line_start(), "=a"},
      {"second line of a body text", "a\n- b\n1) c", InlineMode::Body, EscapeContext{}, "a\n\\- b\n1\\) c"},
      {"cell keeps line feeds plain", "a\n- b", InlineMode::Cell, line_start(), "a\n- b"},
      {"number at the end of the text", "12.", InlineMode::Body, line_start(), "12\\."},
      {"star before markup", "a *", InlineMode::Body, markup, "a \\*"},
      {"star at the end of the inlines", "a *", InlineMode::Body, EscapeContext{}, "a *"},
      {"star before markup with a visible next", "a*", InlineMode::Body, markup, "a\\*"},
      {"star with a closer later", "a *b", InlineMode::Body, star_follows, "a \\*b"},
      {"star closer does not help a star before space", "a * b", InlineMode::Body, star_follows, "a * b"},
      {"underscore at the end before a visible run", "a_", InlineMode::Body, [] { EscapeContext c; c.before_nonspace = true; c.following.underscore = true; return c; }(), "a\\_"},
      {"intraword underscore with closer", "a_b", InlineMode::Body, underscore_follows, "a_b"},
      {"underscore before space", "_ a", InlineMode::Body, underscore_follows, "_ a"},
      {"emphasis escapes its delimiters", "a*b_c~d", InlineMode::Body, emphasis, "a\\*b\\_c\\~d"},
      {"emphasis closes backticks", "`", InlineMode::Body, emphasis, "\\`"},
      {"link text closes brackets", "[a]", InlineMode::Body, link_text, "\\[a\\]"},
      {"bang at the end before markup", "hey!", InlineMode::Body, markup, "hey\\!"},
      {"bang elsewhere", "!a", InlineMode::Body, markup, "!a"},
      {"bar in cell", "a|b", InlineMode::Cell, EscapeContext{}, "a\\|b"},
      {"angle before letter, slash, bang, question", "<a </ <! <? <1 <", InlineMode::Body, EscapeContext{},
       "\\<a \\</ \\<! \\<? <1 <"},
      {"entity look-alikes", "&x; &#; &; &a b;", InlineMode::Body, EscapeContext{}, "&amp;x; &amp;#; &; &a b;"},
      {"dollar before a digit cannot close", "$x and 5$9", InlineMode::Body, EscapeContext{}, "$x and 5$9"},
      {"dollar after space cannot close", "$x $", InlineMode::Body, EscapeContext{}, "$x $"},
      {"tilde run", "~~a~~", InlineMode::Body, EscapeContext{}, "\\~\\~a\\~~"},
      {"punctuation then letter cannot close", "*a .*b", InlineMode::Body, EscapeContext{}, "*a .*b"},
      {"non-ASCII letters are alphanumeric", "\u00e9_\u00e9 _\u00e9_", InlineMode::Body, EscapeContext{}, "\u00e9_\u00e9 \\_\u00e9_"},
      {"ideographic space is white space", "a\u3000*\u3000b*", InlineMode::Body, EscapeContext{}, "a\u3000*\u3000b*"},
      {"invalid UTF-8 passes through", "\xff*\xfe*", InlineMode::Body, EscapeContext{}, "\xff\\*\xfe*"},
  };
  // The trace names the failing case, since all cases share one assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(escape_markdown_text(c.text, c.mode, c.ctx), c.expected);
  }
}

// A star can close unless it follows a space or opening punctuation; with nothing before it, as in
// "*a", it can close. An underscore between letters cannot close. A dollar cannot close before a
// digit or after a space. Plain words give all-false flags.
TEST(Escape, CloserFlags) {
  EXPECT_TRUE(text_closer_flags("a*").star);
  EXPECT_FALSE(text_closer_flags("a *").star);
  EXPECT_TRUE(text_closer_flags("*a").star);  // nothing before: can close
  EXPECT_FALSE(text_closer_flags("(*a").star);
  EXPECT_FALSE(text_closer_flags("a_b").underscore);
  EXPECT_TRUE(text_closer_flags("a*b").star);
  EXPECT_TRUE(text_closer_flags("x`").backtick);
  EXPECT_TRUE(text_closer_flags(" ]").bracket);
  EXPECT_TRUE(text_closer_flags("a$").dollar);
  EXPECT_FALSE(text_closer_flags("a$1").dollar);
  EXPECT_FALSE(text_closer_flags(" $").dollar);
  EXPECT_EQ(text_closer_flags("plain words"), CloserFlags{});
  // Checks flanking of the "~~" run in "a~~ b" alone, which sets tilde but not star.
  const CloserFlags f = delimiter_run_flanking("a~~ b", 1, 3);
  EXPECT_TRUE(f.tilde);
  EXPECT_FALSE(f.star);

  // Backticks count in visible code text, plain text, url targets, nested link content and image
  // alt text, but not in blank code, internal link names or math.
  EXPECT_TRUE(inline_has_backtick(code("x")));
  EXPECT_FALSE(inline_has_backtick(code("  ")));
  EXPECT_TRUE(inline_has_backtick(t("a`")));
  EXPECT_TRUE(inline_has_backtick(url("a`b", {t("x")})));
  EXPECT_FALSE(inline_has_backtick(internal("a`b", {t("x")})));
  EXPECT_TRUE(inline_has_backtick(rel("x", {b("y"), code("z")})));
  EXPECT_TRUE(inline_has_backtick(img("`")));
  EXPECT_FALSE(inline_has_backtick(math("`")));
}

TEST(Escape, LinkDestinations) {
  // A destination holding a space, ASCII or no-break, is wrapped in angle brackets. "<", ">", "|"
  // and control characters such as tab, NUL, DEL and U+0085 are percent-encoded byte by byte in
  // UTF-8. Other text passes unchanged, and empty stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"a (1).png", "<a (1).png>"},
      {"x<y", "x%3Cy"},
      {"a>b|c", "a%3Eb%7Cc"},
      {"a\tb", "a%09b"},
      {std::string("a\0b", 3), "a%00b"},
      {"\x7f", "%7F"},
      {"a\u0085b", "a%C2%85b"},
      {"a\u00a0b", "<a\u00a0b>"},
      {"\u6587\u6863 1.md", "<\u6587\u6863 1.md>"},
      {"https://x.org/?q=a&b=c#f", "https://x.org/?q=a&b=c#f"},
      {"", ""},
  };
  // The length-3 string keeps its NUL byte, and `<< in` prints the failing input.
  for (const auto& [in, expected] : cases) EXPECT_EQ(escape_link_destination(in), expected) << in;
}

}  // namespace
