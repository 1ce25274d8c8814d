/*
 * Checks how MathML element trees convert to LaTeX, one table of cases per family of elements.
 * Each case is parsed by the shared `tree` helper, walked by `mathml_to_latex` into a
 * `LatexBuilder`, passed through `normalize_latex` and compared with the expected string. The
 * `expect_cases` helper runs every row of a table, so one wrong row does not hide the ones after
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_test_tree.h"
#include "math/mathml.h"

namespace {

using namespace converter;
using math_test::tree;
using math_test::u8;

// `tree` keeps only the first top-level element, so markup with sibling elements converts only the
// first one (see the `mi` pair in the Tokens test). The expectations are written in the form that
// `normalize_latex` returns, not the raw builder text.
std::string latex(const std::string& markup) {
  LatexBuilder b;
  mathml_to_latex(tree(markup), b);
  return normalize_latex(b.latex);
}

// One table row: the MathML input and the normalized LaTeX it must produce.
struct Case {
  std::string markup;
  std::string expected;
};

// Uses `EXPECT_EQ` rather than `ASSERT_EQ`, so a failing row is reported and the loop goes on.
// Streaming the markup names which input failed.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(latex(c.markup), c.expected) << c.markup;
}

// The cases show that a TeX annotation is picked when its encoding matches `tex`, `latex`,
// `application/x-tex` or `application/x-latex`, ignoring case and surrounding spaces, and that its
// trimmed text is used. A blank or empty TeX annotation falls back to the presentation child. Only
// the first TeX annotation is looked at. Content markup in `annotation-xml` is skipped, and with
// no presentation child the result is empty.
TEST(MathmlToLatex, Semantics) {
  // The presentation child that every fallback case expects to see as plain `x`.
  const std::string x = "<mi>x</mi>";
  expect_cases({
      {"<semantics>" + x + "<annotation encoding=\" Application/X-TeX \"> a_b \\% </annotation></semantics>",
       R"(a_b \%)"},
      {"<semantics>" + x + "<annotation encoding=\"TeX\"> </annotation></semantics>", "x"},
      {"<semantics>" + x + "<annotation encoding=\"text/plain\">y</annotation>"
       "<annotation encoding=\"latex\">z</annotation></semantics>",
       "z"},
      // Only the first TeX annotation counts, even when it is empty.
      {"<semantics>" + x + "<annotation encoding=\"tex\"/><annotation encoding=\"tex\">z</annotation>"
       "</semantics>",
       "x"},
      {"<semantics><annotation-xml encoding=\"MathML-Content\"><ci>y</ci></annotation-xml>" + x +
           "</semantics>",
       "x"},
      {"<semantics><annotation>y</annotation></semantics>", ""},
      {"<semantics><semantics><mi>&#x3B1;</mi></semantics></semantics>", R"(\alpha)"},
      {"<mrow><mi>&#x3B1;</mi><semantics><mi>b</mi></semantics></mrow>", R"(\alpha b)"},
      {"<semantics><mi>x</mi><annotation encoding=\"application/x-latex\">\\frac{1}{2}</annotation>"
       "</semantics>",
       R"(\frac{1}{2})"},
  });
}

// Single-letter `mi` stays italic. Multi-letter names become a known command (`\sin`) or
// `\operatorname`, unless `mathvariant` is `italic`. Variants are matched case-sensitively, so
// `Bold` is ignored, while `x:mathvariant` in another namespace still counts. Non-ASCII letters go
// under `\mathrm`. A mathematical bold letter maps back to `\mathbf{A}`. The invisible function
// application operator produces nothing. `ms` wraps its text in `lquote`/`rquote`, which default
// to a straight double quote.
TEST(MathmlToLatex, Tokens) {
  expect_cases({
      {"<mi>sin</mi>", R"(\sin)"},
      {"<mi> xy </mi>", R"(\operatorname{xy})"},
      {"<mi mathvariant=\"normal\">xy</mi>", R"(\operatorname{xy})"},
      {"<mi mathvariant=\"italic\">xy</mi>", "xy"},
      {"<mi>&#x3B1;&#x3B2;</mi>", R"(\mathrm{\alpha\beta})"},
      {"<mi>x</mi>", "x"},
      {"<mi mathvariant=\"bold\">x</mi>", R"(\mathbf{x})"},
      {"<mi x:mathvariant=\"bold\">x</mi>", R"(\mathbf{x})"},
      {"<mi mathvariant=\"bold\">sin</mi>", R"(\mathbf{sin})"},
      {"<mi mathvariant=\"normal\">x</mi>", R"(\mathrm{x})"},
      {"<mi mathvariant=\"normal\">x1</mi>", "x1"},
      {"<mi mathvariant=\"bold-italic\">x</mi>", R"(\boldsymbol{x})"},
      {"<mi mathvariant=\"double-struck\">R</mi>", R"(\mathbb{R})"},
      {"<mi mathvariant=\"bold-script\">L</mi>", R"(\mathcal{L})"},
      {"<mi mathvariant=\"bold-fraktur\">g</mi>", R"(\mathfrak{g})"},
      {"<mi mathvariant=\"sans-serif-bold-italic\">v</mi>", R"(\mathsf{v})"},
      {"<mi mathvariant=\"monospace\">t</mi>", R"(\mathtt{t})"},
      {"<mi mathvariant=\"Bold\">x</mi>", "x"},
      {"<mi>x1</mi>", "x1"},
      {"<mi>&#x1D400;</mi>", R"(\mathbf{A})"},
      {"<mi>&#xE9;t&#xE9;</mi>", R"(\mathrm{)" + u8(0xE9) + "t" + u8(0xE9) + "}"},
      {"<mi>  </mi>", ""},
      {"<mi>&#x3B1;</mi><mi>x</mi>", R"(\alpha)"},  // one element only
      {"<mn> 1 2 </mn>", "1 2"},
      {"<mn>3.14</mn>", "3.14"},
      {"<mo>lim</mo>", R"(\lim)"},
      {"<mo>foo</mo>", R"(\operatorname{foo})"},
      {"<mo>&#x2211;</mo>", R"(\sum)"},
      {"<mo> + </mo>", "+"},
      {"<mo>{</mo>", R"(\{)"},
      {"<mo/>", ""},
      {"<mo>&#x2061;</mo>", ""},
      {"<mtext>\n if x \r\n</mtext>", R"(\text{ if x })"},
      {"<mtext>  </mtext>", ""},
      {"<mtext>50% off</mtext>", R"(\text{50\% off})"},
      {"<ms>a\"b</ms>", R"(\text{"a"b"})"},
      {"<ms lquote=\"&#xAB;\" rquote=\"&#xBB;\">&amp;</ms>", R"(\text{)" + u8(0xAB) + R"(\&)" + u8(0xBB) + "}"},
      {"<ms></ms>", R"(\text{""})"},
  });
}

TEST(MathmlToLatex, Spaces) {
  // Builds `a`, an `mspace` carrying the given attribute text, then `b`. An empty argument leaves
  // the `mspace` with no attributes.
  const auto spaced = [](const std::string& width_attr) {
    return "<mrow><mi>a</mi><mspace " + width_attr + "/><mi>b</mi></mrow>";
  };
  expect_cases({
      {spaced("width=\"0.5em\""), R"(a\ b)"},
      {spaced("width=\"1em\""), R"(a\ b)"},
      {spaced("width=\"thickmathspace\""), R"(a\ b)"},
      {spaced("width=\"\""), R"(a\ b)"},
      {spaced("width=\"1.2.3em\""), R"(a\ b)"},
      {spaced("width=\"-0.2em\""), R"(a\!b)"},
      {spaced("width=\"negativethinmathspace\""), R"(a\!b)"},
      {spaced("width=\"0em\""), "ab"},
      {spaced("width=\" 0.0 \""), "ab"},
      {spaced("width=\"-0\""), "ab"},
      {spaced(""), "ab"},
      {"<mrow><mi>a</mi><mspace width=\"1em\"/></mrow>", "a"},
  });
}

// A single-token base such as `x`, `\alpha` or `\sin` is not braced, but a row or an
// `\operatorname` base is. A missing script is dropped instead of becoming an empty group. In
// `mmultiscripts` the prescripts come first on an empty base `{}`, postscripts follow in sub/sup
// pairs, and `none` leaves its slot out. With an odd count, the third script `c` starts a new
// subscript.
TEST(MathmlToLatex, Scripts) {
  expect_cases({
      {"<msup><mi>x</mi><mn>2</mn></msup>", R"(x^{2})"},
      {"<msup><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mn>2</mn></msup>", R"({a+b}^{2})"},
      {"<msup><mi>&#x3B1;</mi><mn>2</mn></msup>", R"(\alpha^{2})"},
      {"<msup><mi>sin</mi><mn>2</mn></msup>", R"(\sin^{2})"},
      {"<msup><mi>xy</mi><mn>2</mn></msup>", R"({\operatorname{xy}}^{2})"},
      {"<msup><mrow/><mn>2</mn></msup>", R"({}^{2})"},
      {"<msub><mi>x</mi><mi>i</mi></msub>", R"(x_{i})"},
      {"<msub><mo>&#x2211;</mo><mi>i</mi></msub>", R"(\sum_{i})"},
      {"<msubsup><mo>&#x222B;</mo><mn>0</mn><mn>1</mn></msubsup>", R"(\int_{0}^{1})"},
      {"<msubsup><mi>x</mi><mi>i</mi></msubsup>", R"(x_{i})"},
      {"<msup><mi>x</mi></msup>", "x"},
      {"<msup/>", ""},
      {"<mrow><mi>&#x3B1;</mi><msup><mi>b</mi><mn>2</mn></msup></mrow>", R"(\alpha b^{2})"},
      {"<mmultiscripts><mi>X</mi><mi>a</mi><mi>b</mi><mprescripts/><mi>c</mi><mi>d</mi></mmultiscripts>",
       R"({}_{c}^{d}{X}_{a}^{b})"},
      {"<mmultiscripts><mi>X</mi><none/><mi>b</mi><mi>c</mi><none/></mmultiscripts>",
       R"({X}^{b}_{c})"},
      {"<mmultiscripts><mi>X</mi><mi>a</mi><mi>b</mi><mi>c</mi></mmultiscripts>", R"({X}_{a}^{b}_{c})"},
      {"<mmultiscripts><mi>X</mi><mprescripts/><mi>c</mi></mmultiscripts>", R"({}_{c}{X})"},
      {"<mmultiscripts><mi>X</mi></mmultiscripts>", R"({X})"},
      {"<mmultiscripts/>", ""},
  });
}

TEST(MathmlToLatex, UnderAndOver) {
  const std::string x = "<mi>x</mi>";
  // The `attrs` text is inserted right after the element name, so it must begin with a space, as
  // in `" accent=\"false\""`.
  const auto mover = [&](const std::string& script, const std::string& attrs = "") {
    return "<mover" + attrs + ">" + x + "<mo>" + script + "</mo></mover>";
  };
  // The under counterpart of `mover`: base `x` with the script character in an `mo`.
  const auto munder = [&](const std::string& script, const std::string& attrs = "") {
    return "<munder" + attrs + ">" + x + "<mo>" + script + "</mo></munder>";
  };
  expect_cases({
      {"<munderover><mo>&#x2211;</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover>",
       R"(\sum_{i=1}^{n})"},
      {"<munder><mo>lim</mo><mrow><mi>x</mi><mo>&#x2192;</mo><mn>0</mn></mrow></munder>",
       R"(\lim_{x\to0})"},
      {"<munder><mi>max</mi><mi>k</mi><mi>ignored</mi></munder>", R"(\max_{k})"},
      {"<mover><mo>&#x2211;</mo><mi>n</mi></mover>", R"(\sum^{n})"},
      {"<munder>" + x + "<mi>k</mi><mi>ignored</mi></munder>", R"(\underset{k}{x})"},
      {mover("^"), R"(\hat{x})"},
      {mover("&#xAF;"), R"(\bar{x})"},
      {mover("&#x2192;"), R"(\vec{x})"},
      {munder("_"), R"(\underline{x})"},
      {mover("_"), R"(\overline{x})"},
      {munder("&#x203E;"), R"(\underline{x})"},
      {munder("&#x23DE;"), R"(\underbrace{x})"},
      {mover("&#xFE38;"), R"(\overbrace{x})"},
      {munder("^"), R"(\hat{x})"},
      {mover("*"), R"(\overset{*}{x})"},
      {mover("^", " accent=\"false\""), R"(\overset{\char`^}{x})"},
      {mover("^", " accentunder=\"false\""), R"(\hat{x})"},
      {munder("^", " accentunder=\"false\""), R"(\underset{\char`^}{x})"},
      {"<munderover>" + x + "<mi>a</mi><mi>b</mi></munderover>", R"(\underset{a}{\overset{b}{x}})"},
      {"<munderover>" + x + "<mo>_</mo><mo>&#x2192;</mo></munderover>", R"(\underline{\vec{x}})"},
      {"<mover>" + x + "</mover>", "x"},
      {"<munder/>", ""},
  });
}

// The cases show that `linethickness` of `0` or `0px`, with spaces trimmed, gives `\atop`, but
// `0pt` still gives `\frac`. `bevelled` takes precedence over `linethickness`. A lone numerator
// converts to itself, and a third child is ignored. `msqrt` joins all its children. `mroot`
// without an index falls back to `\sqrt`.
TEST(MathmlToLatex, FractionsAndRoots) {
  // The numerator and denominator shared by the `mfrac` cases.
  const std::string ab = "<mi>a</mi><mi>b</mi>";
  expect_cases({
      {"<mfrac>" + ab + "</mfrac>", R"(\frac{a}{b})"},
      {"<mfrac linethickness=\"0\">" + ab + "</mfrac>", R"({a\atop b})"},
      {"<mfrac linethickness=\" 0px \">" + ab + "</mfrac>", R"({a\atop b})"},
      {"<mfrac linethickness=\"0pt\">" + ab + "</mfrac>", R"(\frac{a}{b})"},
      {"<mfrac bevelled=\"true\">" + ab + "</mfrac>", R"({a}/{b})"},
      {"<mfrac bevelled=\"true\" linethickness=\"0\">" + ab + "</mfrac>", R"({a}/{b})"},
      {"<mfrac><mi>a</mi></mfrac>", "a"},
      {"<mfrac>" + ab + "<mi>c</mi></mfrac>", R"(\frac{a}{b})"},
      {"<msqrt><mi>x</mi><mo>+</mo><mn>1</mn></msqrt>", R"(\sqrt{x+1})"},
      {"<msqrt/>", R"(\sqrt{})"},
      {"<mroot><mi>x</mi><mn>3</mn></mroot>", R"(\sqrt[3]{x})"},
      {"<mroot><mi>x</mi></mroot>", R"(\sqrt{x})"},
      {"<mrow><mroot/><mi>x</mi></mrow>", R"(\sqrt x)"},
  });
}

// `mfenced` defaults to parentheses with comma separators. An empty `open` gives `\left.`. A
// multi-character `open` uses its first character, and an unsupported `close` such as `<` becomes
// `.`. Separators are read with spaces removed, the last one repeats (`a;b,c,d`), and an empty
// list means no separators. `menclose` uses the first known notation, and an unknown notation or
// several children give a plain group.
TEST(MathmlToLatex, FencesEnclosuresAndPhantoms) {
  // Three children, so the separator rules can be seen between each pair.
  const std::string abc = "<mi>a</mi><mi>b</mi><mi>c</mi>";
  expect_cases({
      {"<mfenced>" + abc + "</mfenced>", R"(\left(a,b,c\right))"},
      {"<mfenced open=\"{\">" + abc + "</mfenced>", R"(\left\{a,b,c\right))"},
      {"<mfenced open=\"\" close=\"]\">" + abc + "</mfenced>", R"(\left.a,b,c\right])"},
      {"<mfenced open=\"&#x27E8;&#x27E8;\" close=\"&lt;\"><mi>x</mi></mfenced>", R"(\left\langle x\right.)"},
      {"<mfenced separators=\" ; , \">" + abc + "<mi>d</mi></mfenced>", R"(\left(a;b,c,d\right))"},
      {"<mfenced separators=\"\">" + abc + "</mfenced>", R"(\left(abc\right))"},
      {"<mfenced separators=\"_\"><mi>a</mi><mi>b</mi></mfenced>", R"(\left(a\_b\right))"},
      {"<mfenced/>", R"(\left(\right))"},
      {"<menclose notation=\"box\"><mi>x</mi></menclose>", R"(\boxed{x})"},
      {"<menclose notation=\"roundedbox\"><mi>x</mi></menclose>", R"(\boxed{x})"},
      {"<menclose notation=\" top left\"><mi>x</mi></menclose>", R"(\overline{x})"},
      {"<menclose notation=\"underline\"><mi>x</mi></menclose>", R"(\underline{x})"},
      {"<menclose notation=\"horizontalstrike\"><mi>x</mi></menclose>", R"(\cancel{x})"},
      {"<menclose><mi>x</mi></menclose>", R"({x})"},
      {"<menclose notation=\"\"><mi>x</mi></menclose>", R"({x})"},
      {"<menclose notation=\"circle\"><mi>x</mi><mi>y</mi></menclose>", R"({xy})"},
      {"<mphantom><mi>x</mi></mphantom>", R"(\phantom{x})"},
  });
}

TEST(MathmlToLatex, Tables) {
  expect_cases({
      {"<mtable><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr>"
       "<mtr><mtd><mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable>",
       R"(\begin{matrix} a & b \\ c & d \end{matrix})"},
      {"<mtable/>", R"(\begin{matrix} \end{matrix})"},
      {"<mtable><mlabeledtr><mtd><mtext>(1)</mtext></mtd><mtd><mi>x</mi></mtd></mlabeledtr>"
       "<mi>skipped</mi><mtr><mi>y</mi><mtd><mi>z</mi><mn>1</mn></mtd></mtr></mtable>",
       R"(\begin{matrix} \text{(1)} & x \\ z1 \end{matrix})"},
      {"<mtable><mtr/><mtr/></mtable>", R"(\begin{matrix} \\ \end{matrix})"},
      {"<mtd><mi>x</mi></mtd>", "x"},
  });
}

// `math` and unknown elements pass their children through, and the `mml` prefix is matched by
// namespace. `mstyle`'s `mathvariant` is not applied to its children. Bookkeeping elements such as
// `none`, `mglyph`, the alignment marks and stray annotations produce nothing. Text placed
// directly in `mrow` is dropped.
TEST(MathmlToLatex, ContainersAndIgnoredElements) {
  expect_cases({
      {"<math><mi>a</mi><mo>=</mo><mi>b</mi></math>", "a=b"},
      {"<mml:math><mml:mi>sin</mml:mi><mml:mi>x</mml:mi></mml:math>", R"(\sin x)"},
      {"<foo><mi>x</mi></foo>", "x"},
      {"<mstyle mathvariant=\"bold\"><mi>x</mi></mstyle>", "x"},
      {"<mrow><none/><mprescripts/><mglyph/><malignmark/><maligngroup/><mi>x</mi>"
       "<annotation>a</annotation><annotation-xml>b</annotation-xml></mrow>",
       "x"},
      {"<mpadded><merror><maction><mi>x</mi></maction></merror></mpadded>", "x"},
      {"<mrow>text <mi>x</mi> more</mrow>", "x"},
  });
}

}  // namespace
