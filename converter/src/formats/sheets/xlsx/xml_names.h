#pragma once
// Element and attribute lookups of the workbook parts: elements by local
// name and namespace, attributes by local name without namespace (the first
// one decides).

#include <optional>
#include <span>
#include <string_view>

#include "containers/xml/namespaces.h"
#include "containers/xml/xml_node.h"
#include "containers/xml/xml_query.h"

namespace converter::xlsx {

inline constexpr std::string_view main_ns = ns::spreadsheetml;
inline constexpr std::string_view excel_ns = "urn:schemas-microsoft-com:office:excel";

inline bool is_element(const XmlNode& node, std::string_view ns, std::string_view name) {
  return node.is_element() && node.name == name && node.ns && *node.ns == ns;
}

// The first attribute of that local name that carries no namespace.
inline std::optional<std::string_view> plain_attr(const XmlNode& node, std::string_view name) {
  for (const XmlAttribute& a : node.attributes) {
    if (!a.ns && a.name == name) return std::string_view(a.value);
  }
  return std::nullopt;
}

// The first direct child of that name in the main namespace.
inline const XmlNode* main_child(const XmlNode& node, std::string_view name) {
  return xml_child(node.children, main_ns, name);
}

// "true" or "1" once trimmed.
bool attr_is_true(const XmlNode& node, std::string_view name);

}  // namespace converter::xlsx
