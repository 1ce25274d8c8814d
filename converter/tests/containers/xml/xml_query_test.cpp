/*
 * Checks the query helpers on parsed trees: choosing a branch of markup-compatibility
 * AlternateContent for the docx and pptx lists of understood namespaces, attribute lookup with and
 * without a namespace, child and descendant search, pre-order iteration and text collection,
 * including a 256-deep tree. A helper parses a document and reports the chosen branch by its first
 * child element's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/xml/namespaces.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace {

using namespace converter;

// Returns an empty node after a failed parse so the test can go on.
XmlNode parse_ok(std::string_view text) {
  auto r = parse_xml(text);
  EXPECT_TRUE(r.has_value());
  return r ? std::move(r).value() : XmlNode();
}

const std::string mc_decl = "xmlns:mc='" + std::string(ns::markup_compatibility) + "'";

// The name of the chosen branch's first child element.
std::string choose(const std::string& alternate_content, std::span<const std::string_view> understood) {
  XmlNode root = parse_ok(alternate_content);
  const XmlNode* ac = xml_child(root.children, ns::markup_compatibility, "AlternateContent");
  if (!ac) return "no AlternateContent";
  const XmlNode* chosen = select_alternate_content(ac->children, understood);
  if (!chosen) return "none";
  for (const auto& c : chosen->children)
    if (c.is_element()) return c.name;
  return "empty";
}

// A Choice is taken when every Requires namespace is understood, and an empty or absent Requires
// always matches. Any matching Choice beats a Fallback that comes before it, and the first
// Fallback is used when no Choice matches. Only mc-namespace elements count. The docx list lacks
// the a14 namespace and the pptx list lacks wps, hence the split results.
TEST(XmlQuery, AlternateContent) {
  const std::string wps = "xmlns:wps='" + std::string(ns::word2010_shape) + "'";
  const std::string a14 = "xmlns:a14='" + std::string(ns::office2010_drawing) + "'";
  struct Case {
    std::string body;
    std::string docx;
    std::string pptx;
  } cases[] = {
      {"<mc:Choice Requires='wps'><c/></mc:Choice><mc:Fallback><f/></mc:Fallback>", "c", "f"},
      {"<mc:Choice Requires='wps a14'><c1/></mc:Choice><mc:Fallback><f/></mc:Fallback><mc:Choice><c2/></mc:Choice>",
       "c2", "c2"},
      {"<mc:Choice Requires=''><c/></mc:Choice>", "c", "c"},
      {"<mc:Choice Requires='zz'><c/></mc:Choice>", "none", "none"},
      {"<mc:Choice Requires='a14'><c/></mc:Choice><mc:Fallback><f/></mc:Fallback>", "f", "c"},
      {"<x:Choice xmlns:x='urn:x'><c/></x:Choice><Fallback><f/></Fallback><q:Choice><q/></q:Choice>", "none", "none"},
      {"<mc:Fallback><f1/></mc:Fallback><mc:Fallback><f2/></mc:Fallback>", "f1", "f1"},
      {"", "none", "none"},
  };
  for (const auto& c : cases) {
    const std::string doc = "<mc:AlternateContent " + mc_decl + " " + wps + " " + a14 + ">" + c.body +
                            "</mc:AlternateContent>";
    EXPECT_EQ(choose(doc, docx_understood_namespaces), c.docx) << c.body;
    EXPECT_EQ(choose(doc, pptx_understood_namespaces), c.pptx) << c.body;
  }
  // The namespace lists themselves.
  EXPECT_EQ(docx_understood_namespaces.size(), 11u);
  EXPECT_EQ(pptx_understood_namespaces.size(), 5u);
  EXPECT_EQ(docx_understood_namespaces[0], "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  EXPECT_EQ(pptx_understood_namespaces[4], "http://schemas.microsoft.com/office/drawing/2010/main");
}

TEST(XmlQuery, Attributes) {
  XmlNode root = parse_ok("<e xmlns:a='urn:a' xmlns:b='urn:b' a:val='pa' val='plain' b:val='pb' a:only='x'/>");
  const auto& attrs = root.children[0].attributes;
  // xml_attr returns the first attribute with the local name, whatever its namespace.
  EXPECT_EQ(xml_attr(attrs, "val"), "pa");  // first by local name
  EXPECT_EQ(xml_attr_ns(attrs, "urn:a", "val"), "pa");
  EXPECT_EQ(xml_attr_ns(attrs, "urn:b", "val"), "pb");
  // xml_attr_ns falls back to the attribute without a namespace when none carries the asked one.
  EXPECT_EQ(xml_attr_ns(attrs, "urn:c", "val"), "plain");
  EXPECT_EQ(xml_attr_ns(attrs, "urn:b", "only"), std::nullopt);  // a third namespace never counts
  EXPECT_EQ(xml_attr(attrs, "missing"), std::nullopt);
  EXPECT_EQ(xml_attr(std::span<const XmlAttribute>(), "val"), std::nullopt);
}

TEST(XmlQuery, ChildrenDescendantsAndText) {
  XmlNode root = parse_ok(
      "<r xmlns='urn:r'><a><t>deep</t></a><t>second</t><n:t xmlns:n='urn:n'>other</n:t></r>");
  const XmlNode* r = xml_child(root.children, "urn:r", "r");
  ASSERT_NE(r, nullptr);
  // xml_child searches direct children only, so the t inside a is not found.
  EXPECT_EQ(xml_child(r->children, "urn:r", "t"), &r->children[1]);  // not below the list
  EXPECT_EQ(xml_child(r->children, "urn:n", "a"), nullptr);
  // Search is depth-first pre-order, so the nested t comes before the direct one. An empty
  // namespace matches only elements without one.
  EXPECT_EQ(xml_find_descendant(r->children, "urn:r", "t"), &r->children[0].children[0]);
  EXPECT_EQ(xml_find_descendant(root.children, "urn:r", "r"), r);  // the list itself first
  EXPECT_EQ(xml_find_descendant(r->children, "urn:n", "t"), &r->children[2]);
  EXPECT_EQ(xml_find_descendant(r->children, "", "t"), nullptr);

  std::vector<std::string> order;
  // Iteration is pre-order and includes text nodes.
  for (const XmlNode& n : xml_descendants(root.children)) order.push_back(n.is_text() ? "'" + n.text() + "'" : n.name);
  EXPECT_EQ(order, (std::vector<std::string>{"r", "a", "t", "'deep'", "t", "'second'", "t", "'other'"}));
  EXPECT_EQ(xml_text_content(root.children), "deepsecondother");
  EXPECT_EQ(xml_text_content({}), "");
  EXPECT_EQ(xml_descendants({}).begin(), xml_descendants({}).end());

  XmlNode t = parse_ok("<t>a<b>b</b>c <x/> </t>");
  // Text is joined in document order across child elements, and whitespace is kept.
  EXPECT_EQ(xml_text_content(t.children[0].children), "abc  ");
}

// 256 nested unclosed elements parse; text collection and iteration must handle the full depth and
// count all 256 elements.
TEST(XmlQuery, DeepTreesWalkWithoutRecursion) {
  std::string doc;
  for (int i = 0; i < 256; ++i) doc += "<x>";
  doc += "bottom";
  XmlNode root = parse_ok(doc);
  EXPECT_EQ(xml_text_content(root.children), "bottom");
  std::size_t count = 0;
  for (const XmlNode& n : xml_descendants(root.children)) count += n.is_element();
  EXPECT_EQ(count, 256u);
}

}  // namespace
