/*
 * Checks how render_markdown writes the inline content of a single paragraph. The suites cover
 * merging of emphasis runs, code spans, links and images, checkboxes, footnote references and
 * math, escaping of characters that could open Markdown syntax, and the plainer form used inside
 * headings. Each suite hands a table of Case rows to run_cases, which wraps the inlines in a
 * one-paragraph document built with the build helpers and compares the whole output. SCOPED_TRACE
 * puts the case name on any failure, so one loop covers many inputs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_builders.h"

namespace {

using namespace build;

// One table row: a label for failure messages, the paragraph's inlines, and the text expected from
// the whole document.
struct Case {
  const char* name;
  Inlines inlines;
  std::string expected;  // the paragraph, without the final line feed
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty expectation means the document renders to nothing at all, not to a lone line feed;
    // any other expectation gets the single final line feed that ends the paragraph.
    EXPECT_EQ(render_markdown(doc({p(c.inlines)})), c.expected.empty() ? "" : c.expected + "\n");
  }
}

// Adjacent runs with equal flags join into one delimited run, whitespace at a run's edges moves
// outside the delimiters, and whitespace-only runs are written plain; with bold, italic and strike
// all set the strike delimiters go outermost, as in ~~***x***~~.
TEST(RenderInlines, EmphasisMerging) {
  run_cases({
      {"equal runs merge", {b("a"), b("b")}, "**ab**"},
      {"a space between equal runs joins them", {b("a"), t(" "), b("b")}, "**a b**"},
      {"visible text between keeps them apart", {b("a"), t(" x "), b("b")}, "**a** x **b**"},
      {"spaces stay outside delimiters", {t("x"), b(" word "), t("y")}, "x **word** y"},
      {"a run of spaces is never bold", {t("a"), b("  "), t("b")}, "a  b"},
      {"delimiter order", {styled("x", true, true, true)}, "~~***x***~~"},
      {"code wins over other flags", {styled("f()", false, true, false, true)}, "`f()`"},
      {"a bold space between different runs stays plain", {b("a"), b(" "), i("b")}, "**a** *b*"},
      {"special characters inside emphasis", {b("a*b_c~d`e")}, "**a\\*b\\_c\\~d\\`e**"},
      {"empty texts vanish", {t(""), b(""), t("a")}, "a"},
      {"a lone bold blank writes nothing", {b("  ")}, ""},
      {"a lone code text", {code("x|y")}, "`x|y`"},
      {"a lone plain text at a line start", {t("+ x")}, "\\+ x"},
  });
}

// The fence is one backtick longer than any backtick run inside, and a space pads each side when
// the content starts or ends with a backtick, so `a becomes `` `a ``.
TEST(RenderInlines, CodeSpans) {
  run_cases({
      {"one backtick inside", {code("a`b")}, "``a`b``"},
      {"backtick at an edge is padded", {code("`a")}, "`` `a ``"},
      {"line feeds become spaces", {t("x "), code("a\nb")}, "x `a b`"},
      {"spaces around the core stay outside", {t("x"), code(" y "), t("z")}, "x `y` z"},
  });
}

// Targets holding a space are wrapped in angle brackets, a blank link text is replaced by the
// target, and links with no usable target fall back to their content or to nothing; a tab in a
// target is percent-encoded as %09 but shows as a space in the text.
TEST(RenderInlines, LinksAndImages) {
  run_cases({
      {"relative target with a space", {rel("docs/a b.md", {t("site")})}, "[site](<docs/a b.md>)"},
      {"blank text shows the target", {rel("docs/a.md", {t(" ")})}, "[docs/a.md](docs/a.md)"},
      {"url", {t("see "), url("https://x.org/a_b", {t("here")})}, "see [here](https://x.org/a_b)"},
      {"emphasis inside link text", {url("u", {b("bold"), t(" [x]")})}, "[**bold** \\[x\\]](u)"},
      {"empty target writes the content", {rel("", {t("plain")})}, "plain"},
      {"empty target and blank content writes nothing", {t("a"), rel("", {t(" ")}), t("b")}, "ab"},
      {"internal link without anchor writes its text", {internal("nowhere", {t("text")})}, "text"},
      {"internal link without anchor and blank text", {t("a"), internal("nowhere", {t(" ")})}, "a"},
      {"image without source", {img("Logo")}, "Logo"},
      {"stored picture", {img_asset(" Logo ", 0)}, "Logo"},
      {"image with url and no alt", {img_url("", "media/a.png")}, "![](media/a.png)"},
      {"image alt escaped", {img_url("a]b", "a (1).png")}, "![a\\]b](<a (1).png>)"},
      {"blank alt of a stored picture writes nothing", {t("a"), img(" ")}, "a"},
      {"target with control characters as text", {url("a\tb", {})}, "[a b](a%09b)"},
  });
}

TEST(RenderInlines, BreaksCheckboxesFootnotesMath) {
  run_cases({
      {"checkbox then text", {check(true), t("done")}, "[x] done"},
      {"checkbox then spaced text", {check(true), t(" done")}, "[x] done"},
      {"checkbox last", {t("a "), check(true)}, "a [x]"},
      {"checkbox before a break", {check(false), br(), t("b")}, "[ ]\\\nb"},
      {"unknown footnote writes nothing", {t("a"), fref("zz")}, "a"},
      {"inline math escapes dollars", {math("x$y")}, "$x\\$y$"},
      {"inline math trimmed, line feeds as spaces", {t("a "), math(" x\ny ")}, "a $x y$"},
      {"blank math dropped", {t("a"), math("  ")}, "a"},
      {"break in the middle", {t("a"), br(), t("b")}, "a\\\nb"},
  });
}

TEST(RenderInlines, LineStartEscaping) {
  run_cases({
      {"ordinary prose", {t("a * b, x_y, 5 - 3, item #3, R&D, a < b, a|b")}, "a * b, x_y, 5 - 3, item #3, R&D, a < b, a|b"},
      {"stars that could pair", {t("*a*")}, "\\*a*"},
      {"ordered list look-alike", {t("1. item")}, "1\\. item"},
      {"year", {t("2021. year")}, "2021\\. year"},
      {"parenthesis", {t("3) x")}, "3\\) x"},
      {"decimals stay", {t("1.5 and 1.x")}, "1.5 and 1.x"},
      {"heading look-alike", {t("# title")}, "\\# title"},
      {"hash tag stays", {t("#tag")}, "#tag"},
      {"bullet look-alikes", {t("- item")}, "\\- item"},
      {"plus", {t("+ item")}, "\\+ item"},
      {"negative number stays", {t("-5")}, "-5"},
      {"quote look-alike", {t("> quote")}, "\\> quote"},
      {"rule look-alike", {t("---")}, "\\---"},
      {"setext underline after a line feed", {t("a\n===")}, "a\n\\==="},
      {"after a hard break", {t("a"), br(), t("- b")}, "a\\\n\\- b"},
      {"html tags", {t("<b>x</b>")}, "\\<b>x\\</b>"},
      {"entities", {t("&amp; &#169; R&D &")}, "&amp;amp; &amp;#169; R&D &"},
      {"bracket pair", {t("[x]")}, "\\[x]"},
      {"lone bracket before a link", {t("see ["), url("u", {t("x")})}, "see \\[[x](u)"},
      {"lone bracket at the end", {t("a [")}, "a ["},
      {"bang before a link", {t("foo!"), url("u", {t("x")})}, "foo\\![x](u)"},
      {"underscores", {t("snake_case_name _private")}, "snake_case_name _private"},
      {"underscore pair", {t("_a_")}, "\\_a_"},
      {"backslash always", {t("a\\b")}, "a\\\\b"},
      {"backticks that could pair", {t("a`b`c")}, "a\\`b`c"},
      {"tilde pair", {t("~a~")}, "\\~a~"},
      {"dollar pair", {t("$5 and $6")}, "$5 and $6"},
      {"dollar pair that could be math", {t("$a$")}, "\\$a$"},
      {"dollar before math", {t("$x "), math("y")}, "\\$x $y$"},
      {"no-break space keeps the line start", {t("\u00a0# a")}, "\\# a"},
      {"star after bold", {t("*"), b("x")}, "\\***x**"},
  });
}

TEST(RenderInlines, HeadingMode) {
  // Inside a heading no line-start escaping applies, and a hard break becomes a single space.
  EXPECT_EQ(render_markdown(doc({h(1, Inlines{t("1. item")})})), "# 1. item\n");
  EXPECT_EQ(render_markdown(doc({h(1, Inlines{t("a"), br(), t("b")})})), "# a b\n");
  EXPECT_EQ(render_markdown(doc({h(2, Inlines{t("# x")})})), "## # x\n");
}

}  // namespace
