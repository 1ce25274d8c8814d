#pragma once
// Namespace tests of the math converters' element walks.

#include <string_view>

#include "containers/xml/xml_node.h"

namespace converter::math_xml {

inline bool in_namespace(const XmlNode& node, std::string_view ns) {
  return node.ns != nullptr && *node.ns == ns;
}

inline bool is_element(const XmlNode& node, std::string_view ns, std::string_view local_name) {
  return node.is_element() && node.name == local_name && in_namespace(node, ns);
}

}  // namespace converter::math_xml
