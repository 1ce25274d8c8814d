#pragma once
// Small XML helpers of the OpenDocument readers: element tests by namespace
// and local name, and the strict number rule of attribute values.

#include <cstdint>
#include <optional>
#include <string_view>

#include "xml/xml_node.h"
#include "xml/xml_query.h"

namespace converter {

inline bool odf_is(const XmlNode& node, std::string_view ns, std::string_view name) {
  return node.is_element() && node.ns && *node.ns == ns && node.name == name;
}

inline bool odf_in(const XmlNode& node, std::string_view ns) {
  return node.is_element() && node.ns && *node.ns == ns;
}

inline std::optional<std::string_view> odf_attr(const XmlNode& node, std::string_view ns, std::string_view name) {
  return xml_attr_ns(node.attributes, ns, name);
}

// Decimal digits with at most one leading "+"; nothing for anything else,
// an empty text, a lone sign or a value past 64 bits.
std::optional<std::uint64_t> odf_parse_unsigned(std::string_view text);

}  // namespace converter
