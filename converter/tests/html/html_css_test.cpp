/*
 * Tests the CSS reader through a compact text form: the rules from css_parse_stylesheet as
 * rendered by describe, and the result of css_cascade for an element name, class attribute and
 * inline style. Each property digit is 1 or 0 when a rule sets it on or off and 2 when it leaves
 * it alone, in the order bold, italic, strike, code, hidden.
 */
#include <gtest/gtest.h>

#include "html/css.h"

namespace {

using namespace converter;

// Renders rules as "element.class/weight:digits" joined by spaces, with "*" for a rule that names
// no element; an empty list gives "".
std::string describe(const std::vector<CssRule>& rules) {
  std::string out;
  for (const CssRule& r : rules) {
    if (!out.empty()) out += ' ';
    out += r.element.value_or("*");
    if (r.class_name) out += "." + *r.class_name;
    out += "/" + std::to_string(r.weight) + ":";
    const CssProps& p = r.props;
    for (std::uint8_t v : {p.bold, p.italic, p.strike, p.code, p.hidden}) out += char('0' + v);
  }
  return out;
}

TEST(HtmlCss, StylesheetRules) {
  struct Case {
    const char* css;
    const char* rules;
  } cases[] = {
      {"p { font-weight: bold }", "p/1:12222"},
      {".note, P.x { font-style: italic }", "*.note/10:21222 p.x/11:21222"},
      {"q { color: red } a:hover { font-weight: bold } div p { font-weight: bold } a[href] { display: none }", ""},
      {"p { font-weight: bold !important; font-weight: normal }", "p/1:02222 p/1000001:12222"},
      {"p { font-weight: bold ! IMPORTANT } em { font-style: normal !importan }", "p/1000001:12222 em/1:20222"},
      {"s/* c */{text-decoration: underline line-through}/* open", "s/1:22122"},
      {"s { text-decoration: underline } u { text-decoration-line: none }", "u/1:22022"},
      {"div{display:block}span{display:none}", "div/1:22220 span/1:22221"},
      {"b { font-weight: 599 } i { font-weight: 600 } u { font-weight: +700 } s { font-weight: 700.5 }"
       " q { font-weight: bolder } v { font-weight: } w { font-weight: 99999999999 }",
       "b/1:02222 i/1:12222 u/1:12222 s/1:02222 q/1:12222 v/1:02222 w/1:02222"},
      {"em { font-style: oblique } i { font-style: normal } b { font-style: ITALIC }", "em/1:21222 i/1:20222 b/1:21222"},
      {"p { font-weight: bold } trailing { font-style: italic", "p/1:12222 trailing/1:21222"},
      {"., .a.b, *, #id, a>b, a+b { font-weight: bold }", "*./10:12222 *.a.b/10:12222 */1:12222 #id/1:12222 "
                                                          "a>b/1:12222 a+b/1:12222"},
      {"@media print { p { font-weight: bold } h1 { font-style: italic } }", "h1/1:21222"},
      {"no braces here; font-weight: bold", ""},
      {"p { font-weight bold; font-style : italic ; }", "p/1:21222"},
      {"P.Note { display: none }", "p.Note/11:22221"},
  };
  // The weights seen here are 1 for an element, 10 for a class and 11 for both, plus 1000000 for
  // an !important declaration, which becomes a rule of its own. Selectors with pseudo-classes,
  // combinators or attributes yield no rule, element names are lowercased while classes keep their
  // case, and font-weight counts as bold from 600 up (including +700 and bolder) but not for
  // 700.5, an empty value or an overflowing number.
  for (const auto& c : cases) EXPECT_EQ(describe(css_parse_stylesheet(c.css)), c.rules) << c.css;
}

// Many matching rules: the weight decides, then the later rule.
TEST(HtmlCss, CascadeOfManyRules) {
  std::string css;
  for (int i = 0; i < 20; ++i) css += i % 2 ? "p { font-weight: bold } " : "p { font-weight: normal } ";
  css += "p.x { font-style: italic; font-weight: normal } ";
  for (int i = 0; i < 20; ++i) css += i % 2 ? "p { font-style: normal } " : "p { font-style: italic } ";
  const auto rules = css_parse_stylesheet(css);
  // For plain p the last rule of each alternating run wins: i = 19 is odd, so font-weight ends
  // bold and font-style normal, giving {1, 0, 2, 2, 2}.
  EXPECT_EQ(css_cascade(rules, "p", std::nullopt, std::nullopt), (CssProps{1, 0, 2, 2, 2}));
  // With class x, the p.x rule weighs 11 against 1 for the others, so it sets italic and normal
  // weight whatever its place in the sheet.
  EXPECT_EQ(css_cascade(rules, "p", "x", std::nullopt), (CssProps{0, 1, 2, 2, 2}));
}

TEST(HtmlCss, Cascade) {
  const auto rules = css_parse_stylesheet(
      "p { font-weight: bold } .x { font-weight: normal } p.x { font-weight: bold } span.x { font-style: italic }"
      " .Cap { font-style: italic } div { display: block } div { display: none !important }"
      " em { font-style: normal } em { font-style: italic }");
  struct Case {
    const char* name;
    std::optional<std::string_view> class_value;
    std::optional<std::string_view> style;
    CssProps expected;
  } cases[] = {
      {"p", std::nullopt, std::nullopt, {1, 2, 2, 2, 2}},
      {"p", "x", std::nullopt, {1, 2, 2, 2, 2}},
      {"b", "y  x", std::nullopt, {0, 2, 2, 2, 2}},
      {"span", "\u3000x\t", std::nullopt, {0, 1, 2, 2, 2}},
      {"span", "cap", std::nullopt, {2, 2, 2, 2, 2}},
      {"span", "X", std::nullopt, {2, 2, 2, 2, 2}},
      {"P", std::nullopt, std::nullopt, {2, 2, 2, 2, 2}},
      {"p", "x", "font-weight: normal; text-decoration: line-through", {0, 2, 1, 2, 2}},
      {"div", std::nullopt, "display: block", {2, 2, 2, 2, 1}},
      {"div", std::nullopt, "display: block !important", {2, 2, 2, 2, 0}},
      {"span", std::nullopt, "display: none; display: inline", {2, 2, 2, 2, 0}},
      {"span", std::nullopt, "display: none", {2, 2, 2, 2, 1}},
      {"em", std::nullopt, std::nullopt, {2, 1, 2, 2, 2}},
      {"em", std::nullopt, "", {2, 1, 2, 2, 2}},
      // Past the sixteen tokens kept per element, the rest is still searched.
      {"span", "a b c d e f g h i j k l m n o p q x", std::nullopt, {0, 1, 2, 2, 2}},
  };
  // Class tokens split on runs of white space, including U+3000 and tab, and class and element
  // names match exactly. An inline style beats sheet rules of ordinary weight but loses to
  // !important ones unless it is itself important, and the later of two declarations in one style
  // wins.
  for (const auto& c : cases) {
    EXPECT_EQ(css_cascade(rules, c.name, c.class_value, c.style), c.expected)
        << c.name << " class=" << c.class_value.value_or("-") << " style=" << c.style.value_or("-");
  }

  // Later rules of equal weight win, also past the first few dozen matches.
  std::string many;
  for (int i = 0; i < 40; ++i) many += i % 2 ? "p { font-weight: bold } " : "p { font-weight: normal } ";
  many += "p { font-style: italic }";
  // The 40 alternating rules end with i = 39, which is bold; the inline text-decoration: none sets
  // strike to 0.
  EXPECT_EQ(css_cascade(css_parse_stylesheet(many), "p", std::nullopt, "text-decoration: none"),
            (CssProps{1, 1, 0, 2, 2}));
}

}  // namespace
