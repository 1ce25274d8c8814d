#pragma once
// Small element-tree queries used by the math converters.

#include <string>
#include <string_view>

#include "xml/xml_node.h"

namespace converter::math_xml {

// All descendant text of the node, in document order. Walks with an explicit
// stack, so the depth of the tree does not matter.
std::string text_content(const XmlNode& node);

// The first attribute with that local name, in any namespace.
const std::string* attr(const XmlNode& node, std::string_view local_name);

// The first attribute with that local name in the namespace; failing that,
// the first one with that name and no namespace.
const std::string* attr_ns(const XmlNode& node, std::string_view ns, std::string_view local_name);

inline bool in_namespace(const XmlNode& node, std::string_view ns) {
  return node.ns != nullptr && *node.ns == ns;
}

inline bool is_element(const XmlNode& node, std::string_view ns, std::string_view local_name) {
  return node.is_element() && node.name == local_name && in_namespace(node, ns);
}

// The first child element with that local name in the namespace.
const XmlNode* child(const XmlNode& node, std::string_view ns, std::string_view local_name);

}  // namespace converter::math_xml
