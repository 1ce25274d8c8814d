/*
 * Checks the Office Math (OMML) to LaTeX conversion and the helpers in `omml_properties.h` that it
 * relies on. `omml_to_latex` returns one string per formula. The local `latex` helper wraps the
 * case markup in an `m:oMath` and joins the resulting strings with ` | `, so an extra or missing
 * formula shows up in the compared text. Further tests drive the property lookups, the child
 * converter, and the position-based iterators over formulas and equation-array rows directly.
 * Elements are recognized by namespace, which the wrapper and property cases pin down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_test_tree.h"
#include "math/omml.h"
#include "math/omml_properties.h"

namespace {

using namespace converter;
using math_test::tree;
using math_test::u8;

// A math run holding text.
std::string r(const std::string& text) { return "<m:r><m:t>" + text + "</m:t></m:r>"; }

// Wraps markup in the base element `m:e` that most OMML structures expect as their main argument.
std::string e(const std::string& inner) { return "<m:e>" + inner + "</m:e>"; }

// Puts ` | ` between strings but not before the first, so `{"a","b"}` gives `a | b` and an empty
// vector gives an empty string.
std::string joined(const std::vector<std::string>& formulas) {
  std::string out;
  for (const std::string& f : formulas) out += (out.empty() ? "" : " | ") + f;
  return out;
}

// The LaTeX of markup placed in an oMath.
std::string latex(const std::string& inner) {
  // `tree` needs a single top-level element, so the case markup, which may hold several siblings,
  // is wrapped in one `m:oMath`.
  return joined(omml_to_latex(tree("<m:oMath>" + inner + "</m:oMath>")));
}

// One table row: OMML content for inside an `m:oMath`, and the joined LaTeX expected from it.
struct Case {
  std::string markup;
  std::string expected;
};

// Each mismatch is reported with its markup, and the remaining rows still run.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(latex(c.markup), c.expected) << c.markup;
}

// Checks how many strings `omml_to_latex` returns.
TEST(OmmlToLatex, OneStringPerFormula) {
  // Each `m:oMath` directly in an `m:oMathPara` becomes its own string.
  EXPECT_EQ(omml_to_latex(tree("<m:oMathPara><m:oMath>" + r("a") + "</m:oMath><m:oMath>" + r("b") +
                               "</m:oMath></m:oMathPara>")),
            (std::vector<std::string>{"a", "b"}));
  // Paragraph properties contribute nothing, and a formula whose content is only whitespace is
  // left out entirely.
  EXPECT_EQ(omml_to_latex(tree("<m:oMathPara><m:oMathParaPr><m:jc m:val=\"left\"/></m:oMathParaPr>"
                               "<m:oMath>" + r("a") + "</m:oMath><m:oMath>" + r(" ") + "</m:oMath>"
                               "</m:oMathPara>")),
            (std::vector<std::string>{"a"}));
  // A lone `m:oMath` root gives a one-element vector.
  EXPECT_EQ(omml_to_latex(tree("<m:oMath>" + r("a") + "</m:oMath>")), (std::vector<std::string>{"a"}));
  // Markup with no math gives an empty vector rather than one empty string.
  EXPECT_EQ(omml_to_latex(tree("<w:p><w:r><w:t>text</w:t></w:r></w:p>")), (std::vector<std::string>{}));
  // An empty `m:oMath` inside a paragraph is omitted too.
  EXPECT_EQ(omml_to_latex(tree("<m:oMathPara><m:oMath/></m:oMathPara>")), (std::vector<std::string>{}));
  // oMath elements only deeper down: their contents joined into one formula.
  EXPECT_EQ(omml_to_latex(tree("<w:body><w:p><m:oMath>" + r("a") + "</m:oMath></w:p><w:p><m:oMath>" +
                               r("b") + "</m:oMath></w:p></w:body>")),
            (std::vector<std::string>{"ab"}));
  // An oMath in another namespace is no formula of its own.
  EXPECT_EQ(omml_to_latex(tree("<w:p><x:oMath>" + r("a") + "</x:oMath><m:oMath>" + r("b") +
                               "</m:oMath></w:p>")),
            (std::vector<std::string>{"b"}));
}

// The default delimiters are `(` and `)`, and the default separator is `|` written as `\middle|`.
// An empty `begChr` gives `\left.`, but an empty `sepChr` gives a comma. A two-character value
// uses its first character, so the doubled angle bracket becomes `\langle`. An unsupported `<`
// turns into `.`. A run after the delimiter is appended directly, with no space.
TEST(OmmlToLatex, Delimiters) {
  expect_cases({
      {"<m:d>" + e(r("x")) + "</m:d>", R"(\left(x\right))"},
      {"<m:d><m:dPr><m:begChr m:val=\"\"/></m:dPr>" + e(r("x")) + "</m:d>", R"(\left.x\right))"},
      {"<m:d>" + e(r("a")) + e(r("b")) + "</m:d>", R"(\left(a\middle|b\right))"},
      {"<m:d><m:dPr><m:sepChr m:val=\"\"/></m:dPr>" + e(r("a")) + e(r("b")) + "</m:d>",
       R"(\left(a,b\right))"},
      {"<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr m:val=\"]\"/></m:dPr>" + e(r("x")) + "</m:d>",
       R"(\left[x\right])"},
      {"<m:d><m:dPr><m:begChr m:val=\"{\"/><m:endChr m:val=\"\"/></m:dPr>" + e(r("x")) + "</m:d>",
       R"(\left\{x\right.)"},
      {"<m:d><m:dPr><m:begChr m:val=\"&#x27E8;&#x27E8;\"/><m:endChr m:val=\"&#x27E9;\"/></m:dPr>" +
           e(r("x")) + "</m:d>",
       R"(\left\langle x\right\rangle)"},
      {"<m:d><m:dPr><m:sepChr m:val=\"&#x2016;\"/></m:dPr>" + e(r("a")) + e(r("b")) + e(r("c")) +
           "</m:d>",
       R"(\left(a\middle\Vert b\middle\Vert c\right))"},
      {"<m:d><m:dPr><m:begChr m:val=\"&lt;\"/></m:dPr>" + e(r("x")) + "</m:d>", R"(\left.x\right))"},
      {"<m:d/>", R"(\left(\right))"},
      {"<m:d>" + e(r("a+b")) + "</m:d>" + r("c"), R"(\left(a+b\right)c)"},
  });
}

// `m:type` chooses the form: `bar` and the default give `\frac`, `lin` a slash, `skw` a
// raised/lowered pair on an empty base, and `noBar` `\atop`. An empty `m:f` still yields
// `\frac{}{}`.
TEST(OmmlToLatex, Fractions) {
  // The numerator `a` and denominator `b` reused by every fraction type.
  const std::string parts = "<m:num>" + r("a") + "</m:num><m:den>" + r("b") + "</m:den>";
  // Builds an `m:f` whose `fPr` carries the given `m:type` value.
  const auto typed = [&](const std::string& type) {
    return "<m:f><m:fPr><m:type m:val=\"" + type + "\"/></m:fPr>" + parts + "</m:f>";
  };
  expect_cases({
      {"<m:f>" + parts + "</m:f>", R"(\frac{a}{b})"},
      {typed("bar"), R"(\frac{a}{b})"},
      {typed("lin"), R"({a}/{b})"},
      {typed("skw"), R"({}^{a}/_{b})"},
      {typed("noBar"), R"({a\atop b})"},
      {"<m:f/>", R"(\frac{}{})"},
      {"<m:f><m:num>" + r("&#x3B1;") + "</m:num><m:den>" + r("&#x3B2;") + "</m:den></m:f>",
       R"(\frac{\alpha}{\beta})"},
  });
}

TEST(OmmlToLatex, RadicalsAccentsBarsAndBoxes) {
  const std::string x = e(r("x"));
  expect_cases({
      {"<m:rad><m:deg>" + r("n") + "</m:deg>" + x + "</m:rad>", R"(\sqrt[n]{x})"},
      {"<m:rad><m:radPr><m:degHide/></m:radPr><m:deg>" + r("n") + "</m:deg>" + x + "</m:rad>",
       R"(\sqrt{x})"},
      {"<m:rad><m:radPr><m:degHide m:val=\"off\"/></m:radPr><m:deg>" + r("3") + "</m:deg>" + x +
           "</m:rad>",
       R"(\sqrt[3]{x})"},
      {"<m:rad>" + x + "</m:rad>", R"(\sqrt{x})"},
      {"<m:rad><m:deg/>" + x + "</m:rad>", R"(\sqrt{x})"},
      {"<m:rad/>", R"(\sqrt{})"},
      {"<m:acc>" + x + "</m:acc>", R"(\hat{x})"},
      {"<m:acc><m:accPr><m:chr m:val=\"&#x2192;\"/></m:accPr>" + x + "</m:acc>", R"(\vec{x})"},
      {"<m:acc><m:accPr><m:chr m:val=\"&#x307;\"/></m:accPr>" + x + "</m:acc>", R"(\dot{x})"},
      {"<m:acc><m:accPr><m:chr m:val=\"Q\"/></m:accPr>" + x + "</m:acc>", R"(\hat{x})"},
      {"<m:acc><m:accPr><m:chr m:val=\"\"/></m:accPr>" + x + "</m:acc>", R"(\hat{x})"},
      {"<m:bar>" + x + "</m:bar>", R"(\underline{x})"},
      {"<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr>" + x + "</m:bar>", R"(\overline{x})"},
      {"<m:bar><m:barPr><m:pos m:val=\"bot\"/></m:barPr>" + x + "</m:bar>", R"(\underline{x})"},
      {"<m:box>" + x + "</m:box>", R"({x})"},
      {"<m:borderBox>" + x + "</m:borderBox>", R"(\boxed{x})"},
      {"<m:phant>" + x + "</m:phant>", R"({x})"},
      {"<m:phant><m:phantPr><m:show m:val=\"0\"/></m:phantPr>" + x + "</m:phant>", R"(\phantom{x})"},
      {"<m:phant><m:phantPr><m:show/></m:phantPr>" + x + "</m:phant>", R"({x})"},
      {"<m:groupChr>" + x + "</m:groupChr>", R"(\underbrace{x})"},
      {"<m:groupChr><m:groupChrPr><m:chr m:val=\"&#x23DE;\"/><m:pos m:val=\"bot\"/></m:groupChrPr>" +
           x + "</m:groupChr>",
       R"(\overbrace{x})"},
      {"<m:groupChr><m:groupChrPr><m:chr m:val=\"=\"/><m:pos m:val=\"top\"/></m:groupChrPr>" + x +
           "</m:groupChr>",
       R"(\overset{=}{x})"},
      {"<m:groupChr><m:groupChrPr><m:chr m:val=\"&#x2190;\"/></m:groupChrPr>" + x + "</m:groupChr>",
       R"(\overleftarrow{x})"},
      {"<m:groupChr><m:groupChrPr><m:chr m:val=\"&amp;\"/></m:groupChrPr>" + x + "</m:groupChr>",
       R"(\underset{\&}{x})"},
  });
}

TEST(OmmlToLatex, FunctionsAndLimits) {
  const std::string x = e(r("x"));
  expect_cases({
      {"<m:func><m:fName>" + r("sin") + "</m:fName>" + x + "</m:func>", R"(\sin{x})"},
      {"<m:func><m:fName>" + r("foo") + "</m:fName>" + x + "</m:func>", R"(\operatorname{foo}{x})"},
      {"<m:func><m:fName>" + r("f2") + "</m:fName>" + x + "</m:func>", R"(f2{x})"},
      {"<m:func><m:fName><m:limLow>" + e(r("lim")) + "<m:lim>" + r("n") +
           "</m:lim></m:limLow></m:fName>" + x + "</m:func>",
       R"(\lim_{n}{x})"},
      {"<m:func><m:fName><m:limUpp>" + e(r("max")) + "<m:lim>" + r("k") +
           "</m:lim></m:limUpp></m:fName>" + x + "</m:func>",
       R"(\max^{k}{x})"},
      {"<m:limLow>" + x + "<m:lim>" + r("n") + "</m:lim></m:limLow>", R"(\underset{n}{x})"},
      {"<m:limUpp>" + x + "<m:lim>" + r("n") + "</m:lim></m:limUpp>", R"(\overset{n}{x})"},
      {"<m:func><m:fName><m:sSup>" + e(r("sin")) + "<m:sup>" + r("2") + "</m:sup></m:sSup></m:fName>" +
           x + "</m:func>",
       R"({sin}^{2}{x})"},
      {"<m:func>" + x + "</m:func>", R"({x})"},
      {"<m:func><m:fName>" + r("log") + "</m:fName></m:func>" + r("b"), R"(\log{}b)"},
      {r("sin") + r("x"), "sinx"},
  });
}

// A single-token base is not braced, a longer run is, and an empty base gives `{}`. Unlike MathML,
// a missing part of `sSubSup` becomes an empty group (`x_{}^{}`). `sPre` puts its scripts on `{}`
// before the braced base. A command such as `\alpha` is followed by a space before a letter.
TEST(OmmlToLatex, Scripts) {
  const std::string x = e(r("x"));
  const std::string two = "<m:sup>" + r("2") + "</m:sup>";
  expect_cases({
      {"<m:sSup>" + x + two + "</m:sSup>", R"(x^{2})"},
      {"<m:sSup>" + e(r("x+1")) + two + "</m:sSup>", R"({x+1}^{2})"},
      {"<m:sSup><m:e/>" + two + "</m:sSup>", R"({}^{2})"},
      {"<m:sSup>" + e(r("&#x3B1;")) + two + "</m:sSup>", R"(\alpha^{2})"},
      {"<m:sSub>" + x + "<m:sub>" + r("i") + "</m:sub></m:sSub>", R"(x_{i})"},
      {"<m:sSubSup>" + x + "<m:sub>" + r("i") + "</m:sub>" + two + "</m:sSubSup>", R"(x_{i}^{2})"},
      {"<m:sSubSup>" + x + "</m:sSubSup>", R"(x_{}^{})"},
      {"<m:sPre><m:sub>" + r("a") + "</m:sub><m:sup>" + r("b") + "</m:sup>" + e(r("X")) + "</m:sPre>",
       R"({}_{a}^{b}{X})"},
      {r("&#x3B1;") + "<m:sSup>" + e(r("b")) + two + "</m:sSup>", R"(\alpha b^{2})"},
  });
}

// Without `chr` the operator is `\int`. `limLoc` adds `\limits` to integral-like operators for
// `undOvr`, and `\nolimits` to sum-like ones for `subSup`. An unknown character becomes
// `\operatorname*{...}`, and an empty `chr` falls back to `\int`. `subHide`/`supHide` hide when
// present without a value or when on. Empty limits are dropped, a missing base still gives `{}`,
// and `grow` has no effect.
TEST(OmmlToLatex, NaryOperators) {
  // Puts `props` inside `m:naryPr`, followed by the limits and base in `rest`.
  const auto nary = [](const std::string& props, const std::string& rest) {
    return "<m:nary><m:naryPr>" + props + "</m:naryPr>" + rest + "</m:nary>";
  };
  // An `m:chr` property carrying the operator character.
  const auto chr = [](const std::string& c) { return "<m:chr m:val=\"" + c + "\"/>"; };
  // An `m:limLoc` property carrying the limit placement.
  const auto loc = [](const std::string& l) { return "<m:limLoc m:val=\"" + l + "\"/>"; };
  // Sub `i`, sup `n` and base `x`, for the sum cases.
  const std::string i_n_x = "<m:sub>" + r("i") + "</m:sub><m:sup>" + r("n") + "</m:sup>" + e(r("x"));
  // Sub `a`, sup `b` and base `f`, for the integral cases.
  const std::string a_b_f = "<m:sub>" + r("a") + "</m:sub><m:sup>" + r("b") + "</m:sup>" + e(r("f"));
  expect_cases({
      {"<m:nary><m:sub>" + r("0") + "</m:sub><m:sup>" + r("1") + "</m:sup>" + e(r("f")) + "</m:nary>",
       R"(\int_{0}^{1}{f})"},
      {nary(chr("&#x2211;") + loc("undOvr"), i_n_x), R"(\sum_{i}^{n}{x})"},
      {nary(chr("&#x2211;") + loc("subSup"), i_n_x), R"(\sum\nolimits_{i}^{n}{x})"},
      {nary(loc("undOvr"), a_b_f), R"(\int\limits_{a}^{b}{f})"},
      {nary(chr("&#x222E;") + loc("undOvr"), a_b_f), R"(\oint\limits_{a}^{b}{f})"},
      {nary(loc("subSup"), a_b_f), R"(\int_{a}^{b}{f})"},
      {nary(chr("&#x2A0C;") + loc("undOvr"), a_b_f), R"(\iiiint\limits_{a}^{b}{f})"},
      {nary(chr("&#x2231;"), a_b_f), R"(\operatorname*{)" + u8(0x2231) + R"(}_{a}^{b}{f})"},
      {nary(chr("+"), a_b_f), R"(\operatorname*{+}_{a}^{b}{f})"},
      {nary(chr("&#x2211;") + "<m:subHide/>", i_n_x), R"(\sum^{n}{x})"},
      {nary(chr("&#x2211;") + "<m:subHide m:val=\"0\"/><m:supHide m:val=\"1\"/>", i_n_x),
       R"(\sum_{i}{x})"},
      {nary(chr("&#x2211;"), "<m:sub/><m:sup/>" + e(r("x"))), R"(\sum{x})"},
      {nary(chr("&#x22C3;"), "<m:sub>" + r("i") + "</m:sub>"), R"(\bigcup_{i}{})"},
      {nary(chr(""), e(r("x"))), R"(\int{x})"},
      {"<m:nary><m:naryPr><m:chr m:val=\"&#x2211;\"/><m:grow m:val=\"1\"/></m:naryPr>" + e(r("k")) +
           "</m:nary>",
       R"(\sum{k})"},
  });
}

TEST(OmmlToLatex, MatricesAndEquationArrays) {
  // Builds one `m:mr` whose cells each hold one run.
  const auto row = [](const std::vector<std::string>& cells) {
    std::string out = "<m:mr>";
    for (const std::string& c : cells) out += e(r(c));
    return out + "</m:mr>";
  };
  expect_cases({
      {"<m:m><m:mPr><m:mcs/></m:mPr>" + row({"a", "b"}) + row({"c", "d"}) + "</m:m>",
       R"(\begin{matrix} a & b \\ c & d \end{matrix})"},
      {"<m:m/>", R"(\begin{matrix} \end{matrix})"},
      {"<m:m>" + row({"&#x3B1;"}) + row({"b"}) + "</m:m>", R"(\begin{matrix} \alpha \\ b \end{matrix})"},
      {"<m:eqArr>" + e(r("a&amp;=b")) + e(r("c&amp;=d")) + "</m:eqArr>",
       R"(\begin{aligned} a & =b \\ c & =d \end{aligned})"},
      {"<m:eqArr>" + e(r("a")) + e(r("b")) + "</m:eqArr>", R"(\begin{gathered} a \\ b \end{gathered})"},
      {"<m:eqArr/>", R"(\begin{gathered} \end{gathered})"},
      {"<m:eqArr>" + e(r("&amp;a&amp;")) + "</m:eqArr>", R"(\begin{aligned} & a & \end{aligned})"},
      {"<m:eqArr>" + e("") + e(r("b")) + "</m:eqArr>", R"(\begin{gathered} \\ b \end{gathered})"},
      // An ampersand from a nested matrix also makes the array aligned.
      {"<m:eqArr>" + e("<m:m>" + row({"a", "b"}) + "</m:m>") + "</m:eqArr>",
       R"(\begin{aligned} \begin{matrix} a & b \end{matrix} \end{aligned})"},
      // Outside an equation array an ampersand is escaped.
      {r("a&amp;b"), R"(a\&b)"},
      {"<m:eqArr>" + e("<m:f><m:num>" + r("a&amp;b") + "</m:num></m:f>") + "</m:eqArr>",
       R"(\begin{aligned} \frac{a\&b}{} \end{aligned})"},
  });
}

TEST(OmmlToLatex, Runs) {
  // Builds a run whose `rPr` holds `props`, followed by its `m:t` text.
  const auto styled = [](const std::string& props, const std::string& text) {
    return "<m:r><m:rPr>" + props + "</m:rPr><m:t>" + text + "</m:t></m:r>";
  };
  expect_cases({
      {styled("<m:sty m:val=\"p\"/>", "d"), R"(\mathrm{d})"},
      {styled("<m:scr m:val=\"double-struck\"/><m:sty m:val=\"b\"/>", "R"), R"(\mathbb{R})"},
      {styled("<m:scr m:val=\"roman\"/><m:sty m:val=\"b\"/>", "R"), R"(\mathbf{R})"},
      {styled("<m:scr m:val=\"1\"/>", "L"), R"(\mathcal{L})"},
      {styled("<m:scr m:val=\"fraktur\"/>", "g"), R"(\mathfrak{g})"},
      {styled("<m:scr m:val=\"5\"/>", "x"), R"(\mathtt{x})"},
      {styled("<m:sty m:val=\"bi\"/>", "v"), R"(\boldsymbol{v})"},
      {styled("<m:sty m:val=\"i\"/>", "v"), R"(v)"},
      {styled("<m:nor/>", "if"), R"(\text{if})"},
      {styled("<m:nor m:val=\"false\"/>", "if"), R"(if)"},
      {styled("<m:nor/><m:sty m:val=\"b\"/>", "a_b"), R"(\text{a\_b})"},
      {r("sin"), "sin"},
      {r("&#x3B1;") + r("b"), R"(\alpha b)"},
      {r("&#x3B1;") + r("2"), R"(\alpha2)"},
      {r("&#x3B1;") + styled("<m:sty m:val=\"p\"/>", "d"), R"(\alpha\mathrm{d})"},
      {r("a b") + r("  c"), "a b c"},
      {r("&#x1D400;&#x1D401;"), R"(\mathbf{AB})"},
      {r("x_1^2{}"), R"(x\_1\char`^2\{\})"},
      {r("&#x2062;") + r("&#x2212;"), "-"},
      {"<m:r><m:t>a</m:t><w:t>ignored</w:t><m:t>b</m:t></m:r>", "ab"},
      {"<m:r>q</m:r>", "q"},
      {"<m:r>  </m:r>" + r("z"), "z"},
      {"<m:r><m:t/></m:r>", ""},
      {"<m:t>free</m:t>", "free"},
      {r("x&#xA0;"), "x"},
      {r("x&#xA0;y"), R"(x\ y)"},
  });
}

// Control properties, deleted and moved-from revision text, Word runs and unknown `...Pr` elements
// produce nothing. `w:ins` and `w:moveTo` pass their content through. Unknown math elements and
// parts found outside their parent, such as a stray `m:e` or `m:num`, are converted as plain
// containers. A structure name in another or no namespace only wraps its content, and `m:del`,
// being in the math namespace, is not a deletion.
TEST(OmmlToLatex, WrappersAndRevisions) {
  const std::string x = r("x");
  expect_cases({
      {"<m:ctrlPr><w:rPr><w:b/></w:rPr></m:ctrlPr>" + x, "x"},
      {"<w:del><m:r><m:t>gone</m:t></m:r></w:del>" + x, "x"},
      {"<w:moveFrom>" + r("gone") + "</w:moveFrom><w:moveTo>" + x + "</w:moveTo>", "x"},
      {"<w:ins>" + x + "</w:ins>", "x"},
      {"<w:r><w:t>word text</w:t></w:r>" + x, "x"},
      {"<m:fooPr>" + r("y") + "</m:fooPr>" + x, "x"},
      {"<m:foo>" + x + "</m:foo>", "x"},
      {"<m:e>" + x + "</m:e><m:num>" + r("y") + "</m:num>", "xy"},
      // The same local name in another namespace is only a wrapper.
      {"<x:f><m:num>" + r("a") + "</m:num></x:f>", "a"},
      // Math elements are matched by namespace, never by prefix-less name.
      {"<f><num>" + r("a") + "</num></f>", "a"},
      {"<m:del>" + x + "</m:del>", "x"},
  });
}

// `omml_property` reads only the first `dPr`. Within it, a child matched by local name in the math
// namespace yields its `m:val`, or `""` when there is none. When there is no `m:val`, the cases
// show the trimmed text (`;`) or an unprefixed `val` being used. `m:val` wins over `x:val`, and
// `w:x` does not match because of its namespace. A missing container or property gives `nullopt`.
TEST(OmmlProperties, ValuesAndDefaults) {
  const XmlNode d = tree(
      "<m:d><m:dPr><m:begChr/><m:sepChr>  ; </m:sepChr><m:endChr val=\"]\"/>"
      "<m:grow x:val=\"no\" m:val=\"yes\"/><w:x m:val=\"1\"/></m:dPr>"
      "<m:dPr><m:shp m:val=\"match\"/></m:dPr></m:d>");
  EXPECT_EQ(omml_property(d.children, "dPr", "begChr"), "");
  EXPECT_EQ(omml_property(d.children, "dPr", "sepChr"), ";");
  EXPECT_EQ(omml_property(d.children, "dPr", "endChr"), "]");
  EXPECT_EQ(omml_property(d.children, "dPr", "grow"), "yes");
  EXPECT_EQ(omml_property(d.children, "dPr", "x"), std::nullopt);
  EXPECT_EQ(omml_property(d.children, "dPr", "shp"), std::nullopt);  // second container not read
  EXPECT_EQ(omml_property(d.children, "fPr", "type"), std::nullopt);

  // The value inside `rPr` (`b`) wins over a direct child of the same name (`p`). A property that
  // sits directly in the run, such as `nor`, is still found, with `""` for no value.
  const XmlNode run = tree("<m:r><m:sty m:val=\"p\"/><m:rPr><m:sty m:val=\"b\"/></m:rPr><m:nor/></m:r>");
  EXPECT_EQ(omml_run_property(run.children, "sty"), "b");
  EXPECT_EQ(omml_run_property(run.children, "nor"), "");
  EXPECT_EQ(omml_run_property(run.children, "scr"), std::nullopt);

  // Only the off spellings count as off, and an empty value means on, which is how a bare
  // `<m:degHide/>` hides the degree.
  EXPECT_FALSE(omml_is_on("0"));
  EXPECT_FALSE(omml_is_on("off"));
  EXPECT_FALSE(omml_is_on("false"));
  EXPECT_TRUE(omml_is_on(""));
  EXPECT_TRUE(omml_is_on("on"));
  // The comparison is exact and case-sensitive, and a missing position is not top.
  EXPECT_TRUE(is_top_position(std::string("top")));
  EXPECT_FALSE(is_top_position(std::string("Top")));
  EXPECT_FALSE(is_top_position(std::nullopt));
  // Decodes the first UTF-8 sequence: the three bytes of U+2211 give `0x2211`, with the trailing
  // `x` ignored. An empty string gives `nullopt`.
  EXPECT_EQ(first_code_point(std::string(u8(0x2211) + "x")), char32_t{0x2211});
  EXPECT_EQ(first_code_point(std::string()), std::nullopt);
}

// `omml_child_latex` converts the first child with the given name, so the second `num` is ignored.
// The mode decides whether `sin` stays text or becomes `\sin`, and a missing child gives empty
// LaTeX.
TEST(OmmlProperties, ChildConversionAndIterators) {
  const XmlNode f = tree("<m:f><m:num>" + r("sin") + "</m:num><m:num>" + r("b") + "</m:num></m:f>");
  EXPECT_EQ(omml_child_latex(f, "num", OmmlMode::Normal).latex, "sin");
  EXPECT_EQ(omml_child_latex(f, "num", OmmlMode::FunctionName).latex, "\\sin");
  EXPECT_EQ(omml_child_latex(f, "den", OmmlMode::Normal).latex, "");

  const XmlNode para = tree("<m:oMathPara><m:oMath>" + r(" a ") + "</m:oMath><m:oMath/><w:r/><m:oMath>" +
                            r("b") + "</m:oMath></m:oMathPara>");
  // `position` is a cursor into `para.children` shared across calls. It must start at 0, and each
  // call advances it past the returned formula. The empty `m:oMath` and the `w:r` are skipped, ` a
  // ` comes back trimmed, and `nullopt` marks the end.
  std::size_t position = 0;
  EXPECT_EQ(next_omath_latex(para, position), "a");
  EXPECT_EQ(next_omath_latex(para, position), "b");
  EXPECT_EQ(next_omath_latex(para, position), std::nullopt);

  // The row iterator skips `eqArrPr`, writes a row's ampersand as ` & ` without escaping, still
  // returns an empty row, and returns nothing at the end. `position` is reset first because the
  // previous loop left it at the end of `para`.
  const XmlNode array = tree("<m:eqArr><m:eqArrPr/>" + e(r("a&amp;b")) + e("") + "</m:eqArr>");
  position = 0;
  std::optional<LatexBuilder> row = next_eq_array_row(array, position);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->latex, "a & b");
  row = next_eq_array_row(array, position);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->latex, "");
  EXPECT_FALSE(next_eq_array_row(array, position));
}

// `omml_element_to_latex` appends straight into a caller's builder. It puts a space between
// `\alpha` and a following `x` just as the whole-document path does.
TEST(OmmlToLatex, InlineFormulaThroughElementWalk) {
  LatexBuilder out;
  omml_element_to_latex(tree("<m:oMath>" + r("&#x3B1;") + r("x") + "</m:oMath>"), out, OmmlMode::Normal);
  EXPECT_EQ(out.latex, "\\alpha x");
}

}  // namespace
