/*
 * Namespace-aware element and attribute tests, plus a strict unsigned decimal parser shared by the
 * OpenDocument readers.
 */
#include "formats/odf/xml_helpers.h"

#include <limits>

namespace converter {

bool odf_is(const XmlNode& node, std::string_view ns, std::string_view name) {
  return node.is_element() && node.ns && *node.ns == ns && node.name == name;
}

bool odf_in(const XmlNode& node, std::string_view ns) { return node.is_element() && node.ns && *node.ns == ns; }

std::optional<std::string_view> odf_attr(const XmlNode& node, std::string_view ns, std::string_view name) {
  return xml_attr_ns(node.attributes, ns, name);
}

std::optional<std::uint64_t> odf_parse_unsigned(std::string_view text) {
  // Only one "+" is stripped, so "++1" fails on the second sign and a lone "+" leaves an empty
  // text.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Rejects a digit that would push value*10+digit past the 64-bit maximum. With value
    // 1844674407370955161, digit 5 still fits, while digit 6 fails.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace converter
