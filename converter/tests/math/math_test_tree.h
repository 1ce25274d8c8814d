#pragma once
// Element trees for the math tests, parsed from compact markup such as
// <m:f>, <w:ins>, <mi mathvariant="bold">x</mi>. Prefix m is the Office math
// namespace, w WordprocessingML, mml MathML, x some other namespace; no
// prefix means no namespace. Markup that does not parse fails the test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "math/math_text.h"
#include "containers/xml/xml_node.h"
#include "containers/xml/xml_parser.h"

namespace math_test {

using converter::XmlNode;

// UTF-8 of one code point, for writing test inputs and expectations.
inline std::string u8(char32_t c) {
  std::string out;
  converter::append_utf8(out, c);
  return out;
}

// The prefixes the test markup may use, declared on its first element.
inline constexpr std::string_view test_namespaces =
    " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:mml=\"http://www.w3.org/1998/Math/MathML\""
    " xmlns:x=\"urn:example:other\"";

// The document root that parse_xml makes of the markup.
inline XmlNode parse_tree(std::string_view markup) {
  std::string text(markup);
  const std::size_t name_end = text.find_first_of(" />", text.find('<') + 1);
  if (name_end != std::string::npos) text.insert(name_end, test_namespaces);
  converter::Result<XmlNode> parsed = converter::parse_xml(text);
  if (!parsed) {
    ADD_FAILURE() << parsed.error().debug_string() << " in " << markup;
    return XmlNode::element("");
  }
  return std::move(parsed).value();
}

// The single top-level element of the markup.
inline XmlNode tree(std::string_view markup) {
  XmlNode root = parse_tree(markup);
  for (XmlNode& child : root.children) {
    if (child.is_element()) return std::move(child);
  }
  ADD_FAILURE() << "no element in " << markup;
  return XmlNode::element("");
}

}  // namespace math_test
