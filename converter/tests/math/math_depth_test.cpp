// The converters recurse once per level of element nesting. A tree as deep
// as the XML parser allows must convert on a 512 KiB thread stack (also under
// AddressSanitizer); deeper trees from other builders must not crash.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion_limits.h"
#include "math_test_tree.h"
#include "math/mathml.h"
#include "math/omml.h"

#include "support/small_stack.h"

namespace {

using namespace converter;
using converter::SharedString;

using converter::testing::run_with_stack;
using converter::testing::small_stack;

// Measures element nesting without recursion, using an explicit stack of (node, depth) pairs, so
// the check itself cannot overflow on very deep trees. The root counts as depth 0, only element
// children add a level, and text nodes are skipped.
std::size_t element_depth(const XmlNode& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const XmlNode*, std::size_t>> stack = {{&root, 0}};
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    for (const XmlNode& child : node->children) {
      if (child.is_element()) stack.emplace_back(&child, depth + 1);
    }
  }
  return deepest;
}

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A nesting pattern: `open` opens `levels` elements along the deep path and
// `close` closes them (it may add shallow siblings).
struct Shape {
  std::string open;
  std::string close;
  // The number of element levels one copy of open adds along the deep path; deep_tree divides by
  // it.
  std::size_t levels;
};

// Document root, then wrappers and repetitions of the shape, then the leaf,
// so that the leaf sits at exactly `depth` levels of element nesting.
XmlNode deep_tree(const Shape& shape, const std::string& wrapper, const std::string& leaf,
                  std::size_t depth) {
  // The leaf takes one level, so depth - 1 levels come from shapes and wrappers. Example: depth 10
  // with a 3-level shape gives reps 3 (9 levels) and pad 0; with a 2-level shape it gives reps 4
  // (8 levels) and pad 1 wrapper.
  const std::size_t reps = (depth - 1) / shape.levels;
  const std::size_t pad = depth - 1 - reps * shape.levels;
  // The wrappers sit outside the shape repetitions and close in reverse order, so the markup stays
  // well formed.
  const std::string markup = repeat("<" + wrapper + ">", pad) + repeat(shape.open, reps) + leaf +
                             repeat(shape.close, reps) + repeat("</" + wrapper + ">", pad);
  return math_test::parse_tree(markup);
}

// Office Math constructs, each recursing through one slot. The close strings may add shallow
// siblings such as an empty m:e or a denominator, which do not add depth.
std::vector<Shape> omml_shapes() {
  std::vector<Shape> shapes = {
      {"<m:f><m:num>", "</m:num><m:den><m:t>y</m:t></m:den></m:f>", 2},
      {"<m:f><m:fPr><m:type m:val=\"noBar\"/></m:fPr><m:den>", "</m:den></m:f>", 2},
      {"<m:d><m:e>", "</m:e><m:e/></m:d>", 2},
      {"<m:nary><m:sub>", "</m:sub><m:e/></m:nary>", 2},
      {"<m:nary><m:e>", "</m:e></m:nary>", 2},
      {"<m:func><m:fName>", "</m:fName><m:e/></m:func>", 2},
      {"<m:func><m:fName><m:limLow><m:e>", "</m:e></m:limLow></m:fName></m:func>", 4},
      {"<m:eqArr><m:e>", "</m:e></m:eqArr>", 2},
      {"<m:m><m:mr><m:e>", "</m:e></m:mr></m:m>", 3},
      {"<m:rad><m:deg>", "</m:deg></m:rad>", 2},
      {"<m:sPre><m:sub>", "</m:sub></m:sPre>", 2},
      {"<m:sSubSup><m:sup>", "</m:sup></m:sSubSup>", 2},
      {"<m:limUpp><m:lim>", "</m:lim></m:limUpp>", 2},
      {"<w:ins>", "</w:ins>", 1},
      {"<m:oMath>", "</m:oMath>", 1},
  };
  // Each of these nests through a single m:e child, so it adds two levels.
  for (const std::string name : {"acc", "bar", "box", "borderBox", "phant", "groupChr", "sSub", "sSup",
                                 "limLow"}) {
    shapes.push_back({"<m:" + name + "><m:e>", "</m:e></m:" + name + ">", 2});
  }
  return shapes;
}

// MathML counterparts. The other arguments sit as shallow siblings, before the deep slot in open
// or after it in close.
std::vector<Shape> mathml_shapes() {
  std::vector<Shape> shapes = {
      {"<msup>", "<mn>2</mn></msup>", 1},
      {"<msubsup><mi>a</mi><mi>b</mi>", "</msubsup>", 1},
      {"<munder>", "<mo>_</mo></munder>", 1},
      {"<mover><mi>a</mi>", "</mover>", 1},
      {"<munderover><mo>&#x2211;</mo><mi>i</mi>", "</munderover>", 1},
      {"<mfrac>", "<mi>b</mi></mfrac>", 1},
      {"<mfrac linethickness=\"0\"><mi>a</mi>", "</mfrac>", 1},
      {"<mroot><mi>b</mi>", "</mroot>", 1},
      {"<mroot>", "<mi>n</mi></mroot>", 1},
      {"<mfenced><mi>a</mi>", "</mfenced>", 1},
      {"<semantics>", "<annotation encoding=\"tex\"/></semantics>", 1},
      {"<mtable><mtr><mtd>", "</mtd></mtr></mtable>", 3},
      {"<mmultiscripts>", "<mi>a</mi><mprescripts/><mi>b</mi></mmultiscripts>", 1},
      {"<mmultiscripts><mi>X</mi><mprescripts/>", "</mmultiscripts>", 1},
  };
  for (const std::string name : {"mrow", "msqrt", "menclose", "mphantom", "mstyle", "math"}) {
    shapes.push_back({"<" + name + ">", "</" + name + ">", 1});
  }
  return shapes;
}

constexpr std::size_t parser_depth = limits::max_xml_depth;

TEST(MathDepth, OfficeMathAtParserDepthLimitOnSmallStack) {
  for (const Shape& shape : omml_shapes()) {
    // The assertion on the measured depth checks the arithmetic in deep_tree before the conversion
    // runs.
    const XmlNode root = deep_tree(shape, "m:e", "<m:t>x</m:t>", parser_depth);
    ASSERT_EQ(element_depth(root), parser_depth) << shape.open;
    std::vector<std::string> formulas;
    // The conversion runs on the reduced stack. The leaf x must appear in the output, which shows
    // the full depth was converted rather than cut off.
    run_with_stack(small_stack, [&] { formulas = omml_to_latex(root); });
    ASSERT_EQ(formulas.size(), 1u) << shape.open;
    EXPECT_NE(formulas[0].find('x'), std::string::npos) << shape.open;
  }
}

TEST(MathDepth, MathmlAtParserDepthLimitOnSmallStack) {
  for (const Shape& shape : mathml_shapes()) {
    const XmlNode root = deep_tree(shape, "mrow", "<mi>x</mi>", parser_depth);
    ASSERT_EQ(element_depth(root), parser_depth) << shape.open;
    std::string latex;
    run_with_stack(small_stack, [&] {
      LatexBuilder builder;
      mathml_to_latex(root, builder);
      latex = normalize_latex(builder.latex);
    });
    EXPECT_NE(latex.find('x'), std::string::npos) << shape.open;
  }
}

// A chain of elements built in code, alternating the given names, around a
// leaf; deeper than any parsed part can be.
XmlNode built_chain(const std::vector<std::string>& names, const std::string& ns, XmlNode leaf,
                    std::size_t depth) {
  // An empty namespace becomes a null shared pointer, which the MathML chain uses for unqualified
  // names.
  const SharedString shared = ns.empty() ? nullptr : std::make_shared<const std::string>(ns);
  XmlNode node = std::move(leaf);
  // The chain is built from the leaf outward, so names[0] wraps the leaf. For depth 4000 with
  // {"num", "f"}, the outermost name is names[3999 % 2] = f.
  for (std::size_t i = 0; i < depth; ++i) {
    XmlNode parent = XmlNode::element(names[i % names.size()], shared);
    parent.children.push_back(std::move(node));
    node = std::move(parent);
  }
  return node;
}

// Trees deeper than any parsed part (built by other readers) lose their
// deepest content instead of exhausting the stack.
TEST(MathDepth, DeeperTreesDegradeInsteadOfCrashing) {
  // This depth is far beyond the parser limit; the Office Math chain alternates f and num, and the
  // MathML chain nests msqrt.
  constexpr std::size_t depth = 4000;
  XmlNode t = XmlNode::element("t", std::make_shared<const std::string>(omml_namespace));
  t.children.push_back(XmlNode::text_node("x"));
  const XmlNode omml = built_chain({"num", "f"}, std::string(omml_namespace), std::move(t), depth);
  XmlNode mi = XmlNode::element("mi");
  mi.children.push_back(XmlNode::text_node("x"));
  const XmlNode mathml = built_chain({"msqrt"}, "", std::move(mi), depth);
  std::vector<std::string> formulas;
  std::string latex;
  run_with_stack(small_stack, [&] {
    formulas = omml_to_latex(omml);
    LatexBuilder builder;
    mathml_to_latex(mathml, builder);
    latex = builder.latex;
  });
  ASSERT_EQ(formulas.size(), 1u);
  // The outer levels still become nested fractions and roots, but the leaf x is gone because the
  // deepest content is dropped.
  EXPECT_TRUE(formulas[0].starts_with("\\frac{\\frac{"));
  EXPECT_EQ(formulas[0].find('x'), std::string::npos);
  EXPECT_TRUE(latex.starts_with("\\sqrt{\\sqrt{"));
  EXPECT_EQ(latex.find('x'), std::string::npos);
}

}  // namespace
