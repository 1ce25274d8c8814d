#pragma once
// Small XML helpers of the OpenDocument readers: element tests by namespace
// and local name, and the strict number rule of attribute values.

#include <cstdint>
#include <optional>
#include <string_view>

#include "containers/xml/xml_node.h"
#include "containers/xml/xml_query.h"

namespace converter {

// Out of line on purpose: inlined into the recursive readers, the views
// would take stack slots of their own under AddressSanitizer.
bool odf_is(const XmlNode& node, std::string_view ns, std::string_view name);
bool odf_in(const XmlNode& node, std::string_view ns);
std::optional<std::string_view> odf_attr(const XmlNode& node, std::string_view ns, std::string_view name);

// Decimal digits with at most one leading "+"; nothing for anything else,
// an empty text, a lone sign or a value past 64 bits.
std::optional<std::uint64_t> odf_parse_unsigned(std::string_view text);

}  // namespace converter
