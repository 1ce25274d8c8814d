// Office math in RTF, and the nesting limit that keeps the math tree and the
// group stack shallow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_limits.h"
#include "formats/rtf/interpreter.h"
#include "math/omml.h"
#include "rtf_test_util.h"
#include "support/small_stack.h"

namespace {

using namespace converter;
using rtf_test::bytes_of;
using rtf_test::md;
using rtf_test::read;

std::string doc(const std::string& body) { return "{\\rtf1\\ansi " + body + "}"; }

const std::string fraction = "{\\mf{\\mnum{\\mr a}}{\\mden{\\mr b}}}";

TEST(RtfMath, DisplayAndInlineEquations) {
  const Document display = read(doc("{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mr x}}}}\\par"));
  ASSERT_EQ(display.blocks.size(), 1u);
  EXPECT_EQ(std::get<DisplayMath>(display.blocks[0]).latex, "x");

  const Document inline_ = read(doc("y = {\\mmath{\\*\\moMath" + fraction + "}}\\par"));
  ASSERT_EQ(inline_.blocks.size(), 1u);
  const auto& runs = std::get<Paragraph>(inline_.blocks[0]).content;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(std::get<Math>(runs[1]).latex, "\\frac{a}{b}");

  // Without oMathPara an equation alone stays in its paragraph.
  const Document alone = read(doc("{\\mmath{\\*\\moMath{\\mr z}}}\\par"));
  ASSERT_EQ(alone.blocks.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Paragraph>(alone.blocks[0]));

  const Document two = read(doc("{\\mmath{\\*\\moMathPara{\\*\\moMath{\\mr a}}{\\*\\moMath{\\mr b}}}}\\par"));
  ASSERT_EQ(two.blocks.size(), 2u);
  EXPECT_EQ(std::get<DisplayMath>(two.blocks[1]).latex, "b");
}

TEST(RtfMath, PicturesFallbackAndPropertiesAsText) {
  // The picture written for readers without math is dropped.
  EXPECT_EQ(md("{\\mmath{\\*\\moMath{\\mr q}}{\\mmathPict{\\pict\\pngblip 0102}}}"), "$q$");
  // Also when it sits in \shppict, which elsewhere is read.
  const Document pict = read(doc("{\\mmath{\\*\\moMath{\\mr q}}{\\mmathPict{\\*\\shppict{\\pict\\pngblip 0102}}}}"));
  EXPECT_TRUE(pict.assets.empty());
  // A property word at the start of a group names it; later ones add a
  // child carrying the parameter as text.
  const Document d = read(doc("{\\mmath{\\*\\moMath{\\md{\\mdPr{\\mbegChr [}{\\mendChr ]}}{\\me{\\mr v}}}}}\\par"));
  ASSERT_EQ(d.blocks.size(), 1u);
  const auto& runs = std::get<Paragraph>(d.blocks[0]).content;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(std::get<Math>(runs[0]).latex, "\\left[v\\right]");
  // An m-word outside the list is an ordinary word.
  EXPECT_EQ(md("{\\mmath{\\*\\moMath{\\mr a\\mfoo b}}}"), "$ab$");
}

TEST(RtfMath, MillionNestedGroupsEndWithTheDepthError) {
  std::string input = "{\\rtf1{\\mmath";
  input.append(1000000, '{');
  auto result = read_rtf(bytes_of(input));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), ConvertError::resource_limit(limits::name::max_xml_depth, "group nesting exceeds 256"));

  std::string plain = "{\\rtf1";
  plain.append(1000000, '{');
  plain.append(1000000, '}');
  auto flat = read_rtf(bytes_of(plain));
  ASSERT_FALSE(flat.has_value());
  EXPECT_EQ(flat.error().kind(), ConvertError::Kind::ResourceLimit);
}

TEST(RtfMath, OneEquationHoldsAtMostTheNodesOfAnXmlPart) {
  std::string input = "{\\rtf1{\\mmath{\\*\\moMath";
  for (std::uint64_t i = 0; i <= limits::max_xml_nodes; ++i) input += "{}";
  auto result = read_rtf(bytes_of(input));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), ConvertError::Kind::ResourceLimit);
  EXPECT_EQ(result.error().get_if<errors::ResourceLimit>()->limit, limits::name::max_xml_nodes);
}

TEST(RtfMath, DeepestMathConvertsOnASmallStack) {
  // The root group, \mmath's group and the equation's, then math groups up
  // to the limit.
  std::string body = "{\\rtf1{\\mmath{\\*\\moMath";
  std::size_t depth = 3;
  while (depth + 2 <= rtf_max_group_depth) {
    body += "{\\msSup{\\me";
    depth += 2;
  }
  if (depth < rtf_max_group_depth) {
    body += "{\\mr";
    ++depth;
  }
  body += " x";
  body.append(depth, '}');
  converter::testing::run_with_stack(converter::testing::small_stack, [&] {
    auto result = read_rtf(bytes_of(body));
    ASSERT_TRUE(result.has_value()) << result.error().debug_string();
    ASSERT_EQ(result->blocks.size(), 1u);
    const auto& runs = std::get<Paragraph>(result->blocks[0]).content;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(std::get<Math>(runs[0]).latex.find('x'), std::string::npos);
    EXPECT_NE(render_markdown(*result).find('x'), std::string::npos);
  });
  // One more level is refused.
  body.insert(body.find("\\moMath") + 7, "{");
  body += "}";
  EXPECT_FALSE(read_rtf(bytes_of(body)).has_value());
}

}  // namespace
