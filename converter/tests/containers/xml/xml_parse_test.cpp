/*
 * Checks what parse_xml builds from text: text merging, entity and character references, attribute
 * recovery, end-tag recovery, which inputs are malformed, namespace resolution and folding of
 * strict namespaces, Requires rewriting, invalid UTF-8, and the depth and node limits. The second
 * group covers parse_xml_streamed, which hands out elements of one depth to a hook that may remove
 * them. Helpers parse text, pick the document element, and flatten a tree into an outline string
 * so whole trees can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_limits.h"
#include "support/convert_error_printer.h"
#include "support/small_stack.h"
#include "containers/xml/namespaces.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace {

using converter::ConvertError;
using converter::parse_xml;
using converter::XmlNode;

// A failed parse is reported, and an empty node is returned so the calling test can go on.
XmlNode parse_ok(std::string_view text) {
  auto r = parse_xml(text);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().debug_string());
  return r ? std::move(r).value() : XmlNode();
}

// The single element among the root's children.
const XmlNode& doc_element(const XmlNode& root) {
  for (const auto& n : root.children)
    if (n.is_element()) return n;
  // A static node, so the returned reference stays valid after the failure is recorded.
  static const XmlNode none;
  ADD_FAILURE() << "no document element";
  return none;
}

std::string ns_of(const XmlNode& n) { return n.ns ? *n.ns : "<none>"; }

// References, CDATA and the text around them merge into one text node. The comment and processing
// instruction are dropped without splitting it.
TEST(XmlParse, TextMergesAcrossReferencesCommentsAndCdata) {
  XmlNode root = parse_ok("<a>x &amp; y<!-- c --> z<![CDATA[<w>]]><?pi x?>!</a>");
  const XmlNode& a = doc_element(root);
  ASSERT_EQ(a.children.size(), 1u);
  EXPECT_TRUE(a.children[0].is_text());
  EXPECT_EQ(a.children[0].text(), "x & y z<w>!");
}

// Decimal, "x" and "X" hex, and "+" signed forms resolve, and &#0; yields a NUL byte. Surrogates,
// negatives, empty numbers, unknown names, values above 0x10FFFF and values beyond 32 bits stay
// literal.
TEST(XmlParse, CharacterReferencesAndNamedEntities) {
  XmlNode root = parse_ok("<p>&nbsp;&copy;&#169;&#xA9;&#X41;&#+65;&#0;|&#xD800;&#-1;&#;&bogus;&#x110000;&#4294967296;</p>");
  const XmlNode& p = doc_element(root);
  ASSERT_EQ(p.children.size(), 1u);
  EXPECT_EQ(p.children[0].text(),
            std::string("\u00A0\u00A9\u00A9\u00A9AA") + std::string(1, '\0') +
                "|&#xD800;&#-1;&#;&bogus;&#x110000;&#4294967296;");
}

// parse_xml knows a short table beyond the five XML names. Lookup is case-sensitive, so "Eacute"
// and "NBSP" stay literal.
TEST(XmlParse, EveryNamedEntityOfTheTable) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"lt", "<"},          {"gt", ">"},          {"amp", "&"},          {"apos", "'"},
               {"quot", "\""},       {"shy", "\u00AD"},    {"reg", "\u00AE"},     {"deg", "\u00B0"},
               {"yen", "\u00A5"},    {"nbsp", "\u00A0"},   {"copy", "\u00A9"},    {"frac12", "\u00BD"},
               {"frac14", "\u00BC"}, {"ccedil", "\u00E7"}, {"oslash", "\u00F8"},  {"bull", "\u2022"},
               {"sect", "\u00A7"},   {"para", "\u00B6"},   {"uuml", "\u00FC"},    {"ouml", "\u00F6"},
               {"auml", "\u00E4"},   {"euro", "\u20AC"},   {"cent", "\u00A2"},    {"mdash", "\u2014"},
               {"ndash", "\u2013"},  {"lsquo", "\u2018"},  {"rsquo", "\u2019"},   {"ldquo", "\u201C"},
               {"rdquo", "\u201D"},  {"trade", "\u2122"},  {"laquo", "\u00AB"},   {"raquo", "\u00BB"},
               {"times", "\u00D7"},  {"szlig", "\u00DF"},  {"aring", "\u00E5"},   {"aelig", "\u00E6"},
               {"pound", "\u00A3"},  {"hellip", "\u2026"}, {"middot", "\u00B7"},  {"divide", "\u00F7"},
               {"plusmn", "\u00B1"}, {"eacute", "\u00E9"}, {"egrave", "\u00E8"},  {"agrave", "\u00E0"},
               {"Eacute", "&Eacute;"}, {"NBSP", "&NBSP;"}};
  for (const auto& c : cases) {
    XmlNode root = parse_ok(std::string("<t>&") + c.name + ";</t>");
    EXPECT_EQ(converter::xml_text_content(root.children), c.text) << c.name;
  }
}

// parse_xhtml knows every name of the XHTML DTDs; the cases test both ends of each set.
TEST(XmlParse, XhtmlDocumentsKnowEveryNameOfTheirDtds) {
  // The Latin-1, symbol and special sets, at their ends and in between.
  struct Case {
    const char* name;
    const char* xhtml;
  } cases[] = {{"nbsp", "\u00A0"},     {"iexcl", "\u00A1"},   {"ntilde", "\u00F1"},  {"oacute", "\u00F3"},
               {"aacute", "\u00E1"},   {"iuml", "\u00EF"},    {"Ntilde", "\u00D1"},  {"THORN", "\u00DE"},
               {"yuml", "\u00FF"},     {"fnof", "\u0192"},    {"Alpha", "\u0391"},   {"alpha", "\u03B1"},
               {"Omega", "\u03A9"},    {"sigmaf", "\u03C2"},  {"thetasym", "\u03D1"}, {"piv", "\u03D6"},
               {"prime", "\u2032"},    {"Prime", "\u2033"},   {"alefsym", "\u2135"}, {"larr", "\u2190"},
               {"rarr", "\u2192"},     {"crarr", "\u21B5"},   {"hArr", "\u21D4"},    {"forall", "\u2200"},
               {"infin", "\u221E"},    {"sdot", "\u22C5"},    {"lang", "\u2329"},    {"loz", "\u25CA"},
               {"diams", "\u2666"},    {"OElig", "\u0152"},   {"Yuml", "\u0178"},    {"tilde", "\u02DC"},
               {"zwnj", "\u200C"},     {"rlm", "\u200F"},     {"bdquo", "\u201E"},   {"permil", "\u2030"},
               {"rsaquo", "\u203A"},   {"euro", "\u20AC"},    {"apos", "'"},          {"quot", "\""},
               {"lt", "<"},             {"amp", "&"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("<p>&") + c.name + ";</p>";
    auto xhtml = converter::parse_xhtml(text);
    ASSERT_TRUE(xhtml);
    EXPECT_EQ(converter::xml_text_content(xhtml->children), c.xhtml);
  }
  // Names stay case-sensitive and unknown ones literal; attribute values
  // resolve only the XML names; other XML keeps the short table.
  const std::string other = "<p t='a&ntilde;b'>&NTILDE;&Ntilde;&alphax;&ntilde;&amp;</p>";
  auto xhtml = converter::parse_xhtml(other);
  ASSERT_TRUE(xhtml);
  EXPECT_EQ(converter::xml_text_content(xhtml->children), "&NTILDE;\u00D1&alphax;\u00F1&");
  EXPECT_EQ(converter::xml_attr(doc_element(*xhtml).attributes, "t"), "a&ntilde;b");
  EXPECT_EQ(converter::xml_text_content(parse_ok(other).children), "&NTILDE;&Ntilde;&alphax;&ntilde;&");
}

// Attributes resolve only the five XML names and decimal or lowercase "x" references. &nbsp;,
// "&#X41;", "&#+65;" and a reference without a semicolon stay literal, though in text the "X" and
// "+" forms resolve. A CRLF pair becomes one space.
TEST(XmlParse, AttributeValues) {
  XmlNode root = parse_ok(
      "<e alt='a&nbsp;b' amp='a&amp;b' ws='a\tb\nc\r\nd\re' raw='x\ty&bogus;' num='&#65;&#x42;' "
      "upper='&#X41;' plus='&#+65;' open='a &amp b' plain='&lt;&gt;&apos;&quot;'/>");
  const XmlNode& e = doc_element(root);
  using converter::xml_attr;
  EXPECT_EQ(xml_attr(e.attributes, "alt"), "a&nbsp;b");
  EXPECT_EQ(xml_attr(e.attributes, "amp"), "a&b");
  EXPECT_EQ(xml_attr(e.attributes, "ws"), "a b c d e");
  EXPECT_EQ(xml_attr(e.attributes, "raw"), "x\ty&bogus;");
  EXPECT_EQ(xml_attr(e.attributes, "num"), "AB");
  EXPECT_EQ(xml_attr(e.attributes, "upper"), "&#X41;");
  EXPECT_EQ(xml_attr(e.attributes, "plus"), "&#+65;");
  EXPECT_EQ(xml_attr(e.attributes, "open"), "a &amp b");
  EXPECT_EQ(xml_attr(e.attributes, "plain"), "<>'\"");
}

// Attributes without a value or without quotes are dropped, and a duplicate keeps its first value.
// Spaces around "=" are allowed, and ">" inside quotes does not end the tag.
TEST(XmlParse, DamagedAttributesAreLeftOut) {
  XmlNode root = parse_ok("<e a='1' b c=2 d='4' a='dup' e = \"5\" f='>'/>");
  const XmlNode& e = doc_element(root);
  std::vector<std::string> names;
  for (const auto& a : e.attributes) names.push_back(a.name + "=" + a.value);
  EXPECT_EQ(names, (std::vector<std::string>{"a=1", "d=4", "e=5", "f=>"}));
}

// An end tag closes the innermost open element whatever its name.
TEST(XmlParse, EndTagsCloseTheInnermostElement) {
  XmlNode root = parse_ok("<a><b></a>");
  const XmlNode& a = doc_element(root);
  EXPECT_EQ(a.name, "a");
  ASSERT_EQ(a.children.size(), 1u);
  EXPECT_EQ(a.children[0].name, "b");
  // "</x  >" closes b and "</y>" closes a, leaving a and the text "tail" as the two top-level
  // nodes.
  EXPECT_TRUE(parse_ok("<a><b></x  ></y>tail").children.size() == 2);
}

// Each failure is Malformed with no part and an "unparseable xml: " detail. The cases include end
// tags with nothing open, bare or unterminated references, unclosed constructs, declarations
// outside a DOCTYPE, and wrong bindings of the xml or xmlns prefixes or URIs.
TEST(XmlParse, MalformedInput) {
  const char* cases[] = {
      "<a/></b>",        "</a>",           "<a>x & y</a>",   "<a>x &amp</a>", "<a>&x<b/>;</a>",
      "<a><!-- open",    "<a><![CDATA[x",  "<a><?pi",        "<a",            "<a b='x>",
      "<!DOCTYPE a [",   "<a>< b</a>",     "<!ELEMENT a>",   "<a></a",        "<",
      "<x:a xmlns:xml='urn:other'/>",      "<a xmlns:xmlns='urn:x'/>",
      "<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", "<a xmlns='http://www.w3.org/2000/xmlns/'/>",
  };
  for (const char* text : cases) {
    auto r = parse_xml(std::string_view(text));
    ASSERT_FALSE(r.has_value()) << text;
    const auto* m = r.error().get_if<converter::errors::Malformed>();
    ASSERT_NE(m, nullptr) << text;
    EXPECT_FALSE(m->part.has_value());
    EXPECT_TRUE(m->detail.starts_with("unparseable xml: ")) << m->detail;
  }
}

// Binding "xml" to its own namespace is allowed; the declaration is dropped, leaving one
// attribute.
TEST(XmlParse, ReservedPrefixMayBeDeclaredCorrectly) {
  XmlNode root = parse_ok("<a xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:lang='en'/>");
  const XmlNode& a = doc_element(root);
  ASSERT_EQ(a.attributes.size(), 1u);
  EXPECT_EQ(a.attributes[0].name, "lang");
  ASSERT_TRUE(a.attributes[0].ns);
  EXPECT_EQ(*a.attributes[0].ns, converter::ns::xml);
}

// Unprefixed attributes get no namespace. An undeclared prefix, xmlns='' or xmlns:p='' leaves the
// element without one, and a name with an empty prefix loses the colon.
TEST(XmlParse, Namespaces) {
  XmlNode root = parse_ok(
      "<r xmlns='urn:d' xmlns:p='urn:p' a='1' p:b='2'>"
      "<p:c xmlns:p='urn:q'/><v:shape/><d xmlns=''><e/></d><p:f xmlns:p=''/><:g/></r>");
  const XmlNode& r = doc_element(root);
  EXPECT_EQ(ns_of(r), "urn:d");
  ASSERT_EQ(r.attributes.size(), 2u);  // declarations are left out
  EXPECT_EQ(r.attributes[0].ns, nullptr);
  ASSERT_TRUE(r.attributes[1].ns);
  EXPECT_EQ(*r.attributes[1].ns, "urn:p");
  ASSERT_EQ(r.children.size(), 5u);
  EXPECT_EQ(ns_of(r.children[0]), "urn:q");
  EXPECT_EQ(r.children[1].name, "shape");
  EXPECT_EQ(ns_of(r.children[1]), "<none>");
  EXPECT_EQ(ns_of(r.children[2]), "<none>");
  EXPECT_EQ(ns_of(r.children[2].children[0]), "<none>");
  EXPECT_EQ(ns_of(r.children[3]), "<none>");
  EXPECT_EQ(r.children[4].name, "g");
  EXPECT_EQ(ns_of(r.children[4]), "<none>");
}

// Equal namespace URIs share one string, even when redeclared on a descendant, so pointer equality
// holds.
TEST(XmlParse, NamespaceStringsAreShared) {
  XmlNode root = parse_ok("<w:a xmlns:w='urn:x'><w:b/><w:c w:v='1'/><d xmlns:w='urn:x'><w:e/></d></w:a>");
  const XmlNode& a = doc_element(root);
  EXPECT_EQ(a.ns.get(), a.children[0].ns.get());
  EXPECT_EQ(a.ns.get(), a.children[1].attributes[0].ns.get());
  EXPECT_EQ(a.ns.get(), a.children[2].children[0].ns.get());
}

TEST(XmlParse, StrictNamespacesAreFolded) {
  XmlNode root = parse_ok(
      "<w:document xmlns:w='http://purl.oclc.org/ooxml/wordprocessingml/main' "
      "xmlns:r='http://purl.oclc.org/ooxml/officeDocument/relationships'><w:p r:id='x'/></w:document>");
  const XmlNode& d = doc_element(root);
  EXPECT_EQ(ns_of(d), converter::ns::wordprocessingml);
  EXPECT_EQ(*d.children[0].attributes[0].ns, converter::ns::office_relationships);

  struct Case {
    const char* in;
    const char* out;  // empty: not folded
  } cases[] = {
      {"http://purl.oclc.org/ooxml/drawingml/chart", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships/image",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"},
      {"http://purl.oclc.org/ooxml/x/", "http://schemas.openxmlformats.org/x/2006/"},
      {"http://purl.oclc.org/ooxml/drawingml", ""},
      {"http://purl.oclc.org/ooxml/", ""},
      {"http://purl.oclc.org/ooxm", ""},
      {"HTTP://purl.oclc.org/ooxml/a/b", ""},
  };
  for (const auto& c : cases) {
    auto r = converter::strict_to_transitional_namespace(c.in);
    if (*c.out)
      EXPECT_EQ(r, std::optional<std::string>(c.out)) << c.in;
    else
      EXPECT_FALSE(r.has_value()) << c.in;
  }
}

// Requires prefixes in Choice are replaced by their namespace URIs, folded when strict, and
// rejoined with single spaces. An unknown prefix stays as written, U+00A0 acts as a separator, and
// whitespace alone becomes "".
TEST(XmlParse, ChoiceRequiresBecomesNamespaces) {
  XmlNode root = parse_ok(
      "<mc:AlternateContent xmlns:mc='http://schemas.openxmlformats.org/markup-compatibility/2006' "
      "xmlns:wps='http://schemas.microsoft.com/office/word/2010/wordprocessingShape' "
      "xmlns:s='http://purl.oclc.org/ooxml/drawingml/main'>"
      "<mc:Choice Requires='wps'/><mc:Choice Requires=' zz\u00A0s '/><mc:Choice Requires='  '/>"
      "<mc:Fallback Requires='wps'/></mc:AlternateContent>");
  const XmlNode& ac = doc_element(root);
  ASSERT_EQ(ac.children.size(), 4u);
  EXPECT_EQ(ac.children[0].attributes[0].value, converter::ns::word2010_shape);
  EXPECT_EQ(ac.children[1].attributes[0].value, "zz " + std::string(converter::ns::drawingml));
  EXPECT_EQ(ac.children[2].attributes[0].value, "");
  EXPECT_EQ(ac.children[3].attributes[0].value, "wps");  // only Choice is rewritten
}

// Empty input still gives a nameless root element.
TEST(XmlParse, RootKeepsTopLevelNodes) {
  XmlNode empty = parse_ok("");
  EXPECT_TRUE(empty.is_element());
  EXPECT_EQ(empty.name, "");
  EXPECT_TRUE(empty.children.empty());

  // The declaration and DOCTYPE are dropped, and the newlines around them merge into one text
  // node. The "] >" inside the subset's comment does not end the DOCTYPE.
  XmlNode root = parse_ok("<?xml version='1.0'?>\n<!DOCTYPE a [<!ENTITY x 'y'> <!-- ] > -->]>\n<a/>\n<b/>x");
  ASSERT_EQ(root.children.size(), 5u);
  EXPECT_EQ(root.children[0].text(), "\n\n");
  EXPECT_EQ(root.children[1].name, "a");
  EXPECT_EQ(root.children[3].name, "b");
  EXPECT_EQ(root.children[4].text(), "x");
}

// Invalid bytes become U+FFFD in names, attribute values, text and CDATA, and a truncated sequence
// gives one U+FFFD. The end tag with the same damage still closes a.
TEST(XmlParse, InvalidUtf8BecomesReplacementCharacters) {
  XmlNode root = parse_ok("<a\xFF b='\xC3('>x\x80y<![CDATA[\xE2\x82]]></a\xFF>");
  const XmlNode& a = doc_element(root);
  EXPECT_EQ(a.name, "a\uFFFD");
  EXPECT_EQ(a.attributes[0].value, "\uFFFD(");
  EXPECT_EQ(a.children[0].text(), "x\uFFFDy\uFFFD");
}

// depth nested <x> elements around inner.
std::string nested(int depth, std::string_view inner) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<x>";
  s += inner;
  for (int i = 0; i < depth; ++i) s += "</x>";
  return s;
}

// 256 open elements are allowed, and a self-closing element inside them is accepted too; a 257th
// open element fails with this exact resource-limit error.
TEST(XmlParse, DepthLimit) {
  EXPECT_TRUE(parse_xml(nested(256, "")).has_value());
  EXPECT_TRUE(parse_xml(nested(256, "<x/>")).has_value());
  auto r = parse_xml(nested(257, ""));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ConvertError::resource_limit("max_xml_depth", "element nesting exceeds 256"));
  // Start tags left open at the end count the same way.
  std::string open_tags;
  for (int i = 0; i < 257; ++i) open_tags += "<x>";
  EXPECT_FALSE(parse_xml(open_tags).has_value());
  // Dropping one "<x>" leaves 256 unclosed tags, which parse, so open tags at the end of input are
  // not malformed.
  EXPECT_TRUE(parse_xml(open_tags.substr(3)).has_value());
}

// Parsing, walking and dropping the deepest allowed tree fit a 512 KiB stack.
TEST(XmlParse, DeepestTreeOnASmallStack) {
  // The 1000-character name adds a long token after the deep tree; the only text is "deep", hence
  // 4 bytes.
  const std::string doc = nested(256, "<x/>deep") + "<" + std::string(1000, 'y') + "/>";
  bool ok = false;
  std::size_t text = 0;
  converter::testing::run_with_stack(converter::testing::small_stack, [&] {
    auto root = parse_xml(doc);
    ok = root.has_value();
    if (root) text = converter::xml_text_content(root->children).size();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, 4u);
}

TEST(XmlParse, NodeLimit) {
  // Elements, text pieces, CDATA sections and references all count, also
  // when the pieces merge into one Text node.
  const std::uint64_t limit = converter::limits::max_xml_nodes;
  // r, a, the text "x", the CDATA section and &amp; make 5. Each "&lt;" adds one, so the loop
  // brings the total to exactly limit.
  std::string body = "<r><a/>x<![CDATA[]]>&amp;";  // 5 nodes
  body.reserve(limit * 5 + 64);
  for (std::uint64_t count = 5; count < limit; ++count) body += "&lt;";
  // The comment and processing instruction after the root add nothing, so the document stays at
  // the limit.
  auto ok = parse_xml(body + "</r><!-- not counted --><?pi?>");
  ASSERT_TRUE(ok.has_value()) << ok.error().debug_string();
  // Either one more text piece or one more element crosses the limit by one.
  for (const char* extra : {"y", "<b></b>"}) {
    auto over = parse_xml(body + extra + "</r>");
    ASSERT_FALSE(over.has_value()) << extra;
    EXPECT_EQ(over.error(), ConvertError::resource_limit("max_xml_nodes", "part exceeds 2000000 xml nodes"));
  }
}

}  // namespace

namespace {

using converter::parse_xml_streamed;
using converter::XmlStreamedElement;

// Element names with their children, for comparing trees.
std::string outline(const XmlNode& n) {
  // Text appears as itself and elements as name(children), so a tree becomes one comparable
  // string.
  if (n.is_text()) return n.text();
  std::string out = n.name + "(";
  for (const XmlNode& c : n.children) out += outline(c);
  return out + ")";
}

// Elements at depth 3 (a, then b, then r or q) reach the hook with their ancestors and top_index,
// the position of their top-level element. Returning true removes the element, so q remains and
// the second b ends up empty.
TEST(XmlParseStreamed, HandsOutElementsOfOneDepthWithTheirAncestors) {
  const std::string text = "<a><b><r k='1'>x</r><r/><q>y</q></b></a><a><b><r>z</r></b></a>";
  std::vector<std::string> seen;
  auto root = parse_xml_streamed(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 3,
      [&](const XmlStreamedElement& e) {
        std::string line = std::to_string(e.top_index) + ":";
        for (const XmlNode* a : e.ancestors) line += a->name + "/";
        line += outline(e.element);
        seen.push_back(line);
        return e.element.name == "r";  // r is used and left out, q stays
      });
  ASSERT_TRUE(root) << root.error().debug_string();
  EXPECT_EQ(seen, (std::vector<std::string>{"0:a/b/r(x)", "0:a/b/r()", "0:a/b/q(y)", "1:a/b/r(z)"}));
  EXPECT_EQ(outline(*root), "(a(b(q(y)))a(b()))");

  // A hook that uses nothing leaves the tree of parse_xml.
  auto kept = parse_xml_streamed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 3,
                                 [](const XmlStreamedElement&) { return false; });
  ASSERT_TRUE(kept);
  EXPECT_EQ(outline(*kept), outline(parse_ok(text)));
}

// The hook runs for r before "<oops" is reached, but the result is the same error parse_xml gives.
TEST(XmlParseStreamed, ErrorsAreThoseOfTheWholeParse) {
  // The hook has seen elements before the damage; the parse still fails.
  const std::string bad = "<a><b><r/></b><oops";
  int calls = 0;
  auto r = parse_xml_streamed(std::span(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()), 3,
                              [&](const XmlStreamedElement&) { return ++calls, true; });
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), parse_xml(bad).error());
}

}  // namespace
