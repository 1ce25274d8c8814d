// Style tables and the resolution of emphasis and paragraph classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/odf/style_resolution.h"
#include "formats/odf/styles.h"
#include "odf_test_util.h"
#include "support/hostile_styles.h"
#include "containers/xml/xml_parser.h"

namespace {

using namespace converter;

// On a parse failure this records a non-fatal failure and returns an empty node, so the caller
// goes on with no styles. `error()` is read only when `root` failed.
XmlNode parse(std::string_view xml) {
  auto root = parse_xml(xml);
  EXPECT_TRUE(root) << (root ? "" : root.error().debug_string());
  return root ? std::move(*root) : XmlNode{};
}

// Common styles go into office:styles and automatic ones into office:automatic-styles, mirroring
// the two style sections of a part.
std::string styles_part(std::string_view common, std::string_view automatic = "") {
  return "<office:document-styles" + std::string(odf_test::namespaces) + "><office:styles>" + std::string(common) +
         "</office:styles><office:automatic-styles>" + std::string(automatic) +
         "</office:automatic-styles></office:document-styles>";
}

// A style with one text-properties element. The parent attribute is written only when `parent` is
// non-empty, so "" means no parent.
std::string style(std::string_view family, std::string_view name, std::string_view props,
                  std::string_view parent = "") {
  std::string xml = "<style:style style:name=\"" + std::string(name) + "\" style:family=\"" + std::string(family) + "\"";
  if (!parent.empty()) xml += " style:parent-style-name=\"" + std::string(parent) + "\"";
  return xml + "><style:text-properties " + std::string(props) + "/></style:style>";
}

// The fourth flag is left unset, since these tests cover only bold, italic and strike.
constexpr TextFlags flags(std::uint8_t bold, std::uint8_t italic, std::uint8_t strike) {
  return TextFlags{bold, italic, strike, flag_unset};
}
constexpr std::uint8_t U = flag_unset;

// Expected weights: "bold", 600 and "+700" are bold. 599, "normal", "bolder" and "" are explicitly
// not bold (0, not unset). Italic and oblique both set italic. Any line-through style except
// "none" sets strike. A colour alone leaves every flag unset.
TEST(OdfStyles, TextProperties) {
  const struct {
    const char* props;
    TextFlags expected;
  } cases[] = {
      {"fo:font-weight=\"bold\"", flags(1, U, U)},   {"fo:font-weight=\"600\"", flags(1, U, U)},
      {"fo:font-weight=\"+700\"", flags(1, U, U)},   {"fo:font-weight=\"599\"", flags(0, U, U)},
      {"fo:font-weight=\"normal\"", flags(0, U, U)}, {"fo:font-weight=\"bolder\"", flags(0, U, U)},
      {"fo:font-weight=\"\"", flags(0, U, U)},       {"fo:font-style=\"italic\"", flags(U, 1, U)},
      {"fo:font-style=\"oblique\"", flags(U, 1, U)}, {"fo:font-style=\"normal\"", flags(U, 0, U)},
      {"style:text-line-through-style=\"solid\"", flags(U, U, 1)},
      {"style:text-line-through-style=\"dotted\"", flags(U, U, 1)},
      {"style:text-line-through-style=\"none\"", flags(U, U, 0)},
      {"fo:color=\"#ff0000\"", flags(U, U, U)},
  };
  // A fresh `OdfStyles` for each case, so no style or cached result carries over.
  for (const auto& c : cases) {
    XmlNode root = parse(styles_part(style("text", "T", c.props)));
    OdfStyles styles;
    odf_parse_styles(styles, root.children);
    auto resolved = odf_resolve_text_style(styles, "text", "T");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, c.expected) << c.props;
  }
}

// The same name "Standard" in the paragraph and text families must resolve separately. "Bare" uses
// unprefixed attributes, "NoFamily" has no family, and the paragraph default style adds strike.
// Each part declares an outline style.
TEST(OdfStyles, KeysFamiliesAndReplacement) {
  XmlNode styles_root = parse(styles_part(
      style("paragraph", "Standard", "fo:font-weight=\"bold\"") + style("text", "Standard", "fo:font-style=\"italic\"") +
          "<style:style name=\"Bare\" family=\"text\" parent-style-name=\"Standard\"/>"
          "<style:style style:name=\"NoFamily\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
          "<style:default-style style:family=\"paragraph\"><style:text-properties "
          "style:text-line-through-style=\"solid\"/></style:default-style>"
          "<text:outline-style><text:outline-level-style text:level=\"1\" style:num-format=\"1\"/></text:outline-style>",
      style("text", "Auto", "fo:font-weight=\"bold\"")));
  XmlNode content_root = parse(styles_part(
      "", style("text", "Auto", "fo:font-style=\"italic\"") +
              "<text:outline-style><text:outline-level-style text:level=\"1\" style:num-format=\"a\"/></text:outline-style>"));
  OdfStyles styles;
  odf_parse_styles(styles, styles_root.children);
  // The second call's entries replace the first's on equal keys. "Auto" ends italic with bold
  // unset, which shows replacement rather than merging, and the outline format becomes "a".
  odf_parse_styles(styles, content_root.children);

  // Paragraph "Standard" combines its own bold with the paragraph default's strike.
  EXPECT_EQ(*odf_resolve_text_style(styles, "paragraph", "Standard"), flags(1, U, 1));
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "Standard"), flags(U, 1, U));
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "Bare"), flags(U, 1, U));  // unprefixed attributes
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "Auto"), flags(U, 1, U));  // the later part wins
  EXPECT_EQ(*odf_resolve_text_style(styles, "", "NoFamily"), flags(1, U, U));
  // "NoFamily" is found only under an empty family. Looked up as a text style it gives all-unset
  // flags rather than an error.
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "NoFamily"), flags(U, U, U));
  EXPECT_EQ(*odf_resolve_text_style(styles, "paragraph", ""), flags(U, U, 1));  // the family default
  ASSERT_TRUE(styles.outline);
  EXPECT_EQ((*styles.outline)[0].style, ListStyle::LowerAlpha);
}

// A chain C > B > A plus a loop X <> Y, and Z whose parent does not exist.
TEST(OdfStyles, ParentChains) {
  XmlNode root = parse(styles_part(style("text", "A", "fo:font-weight=\"normal\" fo:font-style=\"italic\"") +
                                   style("text", "B", "fo:color=\"red\"", "A") +
                                   style("text", "C", "fo:font-weight=\"bold\"", "B") +
                                   style("text", "X", "fo:font-weight=\"bold\"", "Y") +
                                   style("text", "Y", "fo:font-style=\"italic\"", "X") +
                                   style("text", "Z", "fo:font-style=\"normal\"", "Missing")));
  OdfStyles styles;
  odf_parse_styles(styles, root.children);
  // The nearest setting wins: C's bold overrides A's "normal", while italic comes down from A.
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "C"), flags(1, 1, U));
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "B"), flags(0, 1, U));  // from the cache now
  // The missing parent is passed over and only Z's own italic 0 counts.
  EXPECT_EQ(*odf_resolve_text_style(styles, "text", "Z"), flags(U, 0, U));
  // The X <> Y loop makes resolution fail instead of looping forever.
  auto cycle = odf_resolve_text_style(styles, "text", "X");
  ASSERT_FALSE(cycle);
  EXPECT_EQ(cycle.error(), malformed_error_no_part("style inheritance cycle at text style \"X\""));
}

// The loop is named as the document names the style, with its family, and
// nothing of the internal key.
TEST(OdfStyles, CycleErrorsNameTheStyle) {
  const struct {
    const char* styles;
    const char* family;
    const char* name;
    const char* detail;
  } cases[] = {
      {"<style:style style:name=\"A\" style:family=\"paragraph\" style:parent-style-name=\"B\"/>"
       "<style:style style:name=\"B\" style:family=\"paragraph\" style:parent-style-name=\"A\"/>",
       "paragraph", "A", "style inheritance cycle at paragraph style \"A\""},
      {"<style:style style:name=\"Lone\" style:parent-style-name=\"Lone\"/>", "", "Lone",
       "style inheritance cycle at style \"Lone\""},
      {"<style:style style:name=\"Tab&#9;Name\" style:family=\"text\" style:parent-style-name=\"Tab&#9;Name\"/>",
       "text", "Tab\tName", "style inheritance cycle at text style \"Tab\\u{9}Name\""},
  };
  for (const auto& c : cases) {
    XmlNode root = parse(styles_part(c.styles));
    OdfStyles styles;
    odf_parse_styles(styles, root.children);
    auto cycle = odf_resolve_text_style(styles, c.family, c.name);
    ASSERT_FALSE(cycle) << c.styles;
    EXPECT_EQ(cycle.error(), malformed_error_no_part(c.detail)) << c.styles;
  }
  // The same loop in a whole document makes the parse fail, and the error names no part.
  const auto doc = odf_test::parse(odf_test::text_document(
      "<text:p text:style-name=\"A\">x</text:p>",
      "<style:style style:name=\"A\" style:family=\"paragraph\" style:parent-style-name=\"B\"/>"
      "<style:style style:name=\"B\" style:family=\"paragraph\" style:parent-style-name=\"A\"/>"));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), malformed_error_no_part("style inheritance cycle at paragraph style \"A\""));
}

// Paragraph kinds come from style names. "Mine" inherits Code from a parent declared after it.
// "P9" stays `None` although its display name is "Quote". A loop gives `None` rather than an
// error, and a text-family style does not count.
TEST(OdfStyles, ParagraphKinds) {
  XmlNode root = parse(styles_part(
      style("paragraph", "Quotations", "") + style("paragraph", "Mine", "", "Preformatted_20_Text") +
      style("paragraph", "Preformatted_20_Text", "") +
      "<style:style style:name=\"P9\" style:display-name=\"Quote\" style:family=\"paragraph\"/>" +
      style("paragraph", "L1", "", "L2") + style("paragraph", "L2", "", "L1") +
      style("text", "Source_20_Code", "")));
  OdfStyles styles;
  odf_parse_styles(styles, root.children);
  EXPECT_EQ(odf_paragraph_kind(styles, "Quotations"), BlockStyle::Quote);
  EXPECT_EQ(odf_paragraph_kind(styles, "Mine"), BlockStyle::Code);
  EXPECT_EQ(odf_paragraph_kind(styles, "P9"), BlockStyle::None);
  EXPECT_EQ(odf_paragraph_kind(styles, "L1"), BlockStyle::None);
  EXPECT_EQ(odf_paragraph_kind(styles, "Source_20_Code"), BlockStyle::None);  // a text style
  EXPECT_EQ(odf_paragraph_kind(styles, "Nobody"), BlockStyle::None);
}

// The nearest style of the chain that names a quote or code decides; each
// style keeps its own answer whichever was asked first, on loops too.
TEST(OdfStyles, ParagraphKindsInAnyOrder) {
  // A chain with two answers, a tail into a loop without one, and a loop
  // with two answers (R1 > Quote > R2 > Preformatted > R1).
  const std::pair<const char*, const char*> parents[] = {
      {"Quotations", ""}, {"A", "Quotations"}, {"B", "A"},      {"Source_20_Code", "B"}, {"C", "Source_20_Code"},
      {"D", "Missing"},   {"L1", "L2"},        {"L2", "L1"},    {"T", "L1"},             {"R1", "Quote"},
      {"Quote", "R2"},    {"R2", "Preformatted_20_Text"},       {"Preformatted_20_Text", "R1"},
      {"R3", "R2"},
  };
  std::string xml;
  // Every entry is a paragraph style with no properties; an empty parent means none.
  for (const auto& [name, parent] : parents) xml += style("paragraph", name, "", parent);
  XmlNode root = parse(styles_part(xml));
  // The nearest quote or code name in the chain decides. C reaches "Source_20_Code" before
  // "Quotations", so it is Code. In the loop, R1's parent "Quote" makes R1 Quote, while R2 and R3
  // reach "Preformatted_20_Text" first and are Code.
  const std::pair<const char*, BlockStyle> expected[] = {
      {"C", BlockStyle::Code},   {"Source_20_Code", BlockStyle::Code},       {"B", BlockStyle::Quote},
      {"A", BlockStyle::Quote},  {"Quotations", BlockStyle::Quote},          {"D", BlockStyle::None},
      {"T", BlockStyle::None},   {"L1", BlockStyle::None},                   {"L2", BlockStyle::None},
      {"R1", BlockStyle::Quote}, {"Quote", BlockStyle::Quote},               {"R2", BlockStyle::Code},
      {"R3", BlockStyle::Code},  {"Preformatted_20_Text", BlockStyle::Code}, {"Missing", BlockStyle::None},
  };
  // Round 0 asks in the declared order; later rounds use shuffles.
  std::vector<std::size_t> order(std::size(expected));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A fixed seed makes every run ask in the same orders, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    // Styles are parsed afresh each round, so no answer cached in an earlier round can hide an
    // order-dependent result.
    OdfStyles styles;
    odf_parse_styles(styles, root.children);
    for (const std::size_t i : order) {
      EXPECT_EQ(odf_paragraph_kind(styles, expected[i].first), expected[i].second)
          << expected[i].first << " in round " << round;
    }
    std::shuffle(order.begin(), order.end(), rng);
  }
}

// A long chain (the hang guard runs it at full size): every paragraph
// quoted and bold from the top style.
TEST(OdfStyles, LongChainInheritsFromItsTop) {
  // A package whose 2000 paragraphs sit under a chain of inherited styles.
  const test_support::ZipBytes bytes = test_support::make_odf_style_chain(2000);
  // Only the head and tail are checked. Each failure message prints at most 200 characters, and
  // `std::min` keeps `substr` in range when the output is shorter.
  const std::string markdown = odf_test::markdown(bytes);
  EXPECT_TRUE(markdown.starts_with("> **p0**\n>\n> **p1**\n")) << markdown.substr(0, 200);
  EXPECT_TRUE(markdown.ends_with("> **p1999**\n"))
      << markdown.substr(markdown.size() - std::min<std::size_t>(200, markdown.size()));
}

}  // namespace
