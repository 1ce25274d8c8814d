/*
 * Tests drawingml_text, which flattens DrawingML paragraphs into one string, and diagram_text,
 * which turns a diagram's point list into a single bullet list. parse wraps the given XML in a
 * root that declares the a and dgm namespaces, and the tests pass that root's children.
 */
#include <gtest/gtest.h>

#include "formats/docx/docx_test_util.h"
#include "formats/ooxml/drawing/diagram.h"
#include "containers/xml/xml_parser.h"

namespace {

using namespace docx_test;

// An unparsable fragment fails the expectation and returns a default node in place of the root.
XmlNode parse(const std::string& inner) {
  auto root = parse_xml("<r xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                        "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\">" + inner + "</r>");
  EXPECT_TRUE(root.has_value());
  return root ? std::move(*root) : XmlNode{};
}

TEST(DrawingmlText, ParagraphsJoinedWithSpaces) {
  struct Case {
    const char* xml;
    const char* expected;
  };
  // An empty paragraph adds no separator, while a line break adds nothing and a field's text runs
  // on inline. Text outside a:p, even inside an unknown element, is kept as is. A paragraph
  // holding only a space keeps that space.
  const Case cases[] = {
      {"<a:p><a:r><a:t>Hello</a:t></a:r></a:p><a:p/><a:p><a:r><a:t>World</a:t></a:r><a:br/><a:fld><a:t>!</a:t></a:fld></a:p>",
       "Hello World!"},
      {"plain <b>text</b>", "plain text"},
      {"<a:p> </a:p>", " "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(drawingml_text(parse(c.xml).children), c.expected) << c.xml;
}

TEST(DiagramText, PointTextsBecomeOneBulletList) {
  const std::string pts =
      "<dgm:ptLst><dgm:pt type=\"doc\"/><dgm:pt><dgm:t><a:p><a:r><a:t>Plan</a:t></a:r></a:p><a:p><a:r><a:t>ning</a:t></a:r></a:p></dgm:t></dgm:pt>"
      "<dgm:pt type=\"parTrans\"><dgm:t><a:p/></dgm:t></dgm:pt><dgm:pt><dgm:t><a:p><a:r><a:t>   </a:t></a:r></a:p></dgm:t></dgm:pt>"
      "<dgm:pt><dgm:spPr/><dgm:t><a:p><a:r><a:t>Build</a:t></a:r></a:p></dgm:t></dgm:pt><dgm:pt><a:t>stray</a:t></dgm:pt></dgm:ptLst>";
  // Points of type doc and parTrans are skipped, as are a point whose text is only spaces and a
  // point whose a:t is not inside dgm:t. The two paragraphs of one point come out as Planning.
  EXPECT_EQ(describe(diagram_text(parse(pts).children)), "L*@1[P(Planning); P(Build)]");
  // An empty point list yields no blocks, not an empty list.
  EXPECT_TRUE(diagram_text(parse("<dgm:ptLst/>").children).empty());
}

}  // namespace
