#pragma once
// Builds the XmlNode tree of one XML part.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert_error.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Parses a whole XML document. The result is a document root: an element
// with an empty name whose children are the top-level nodes. Errors:
// Malformed ("unparseable xml: ..."), ResourceLimit max_xml_nodes or
// max_xml_depth. Namespace URIs come out in their ECMA-376 transitional form.
Result<XmlNode> parse_xml(std::span<const std::uint8_t> bytes);
inline Result<XmlNode> parse_xml(std::string_view bytes) {
  return parse_xml(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The transitional URI of an ISO/IEC 29500 Strict namespace URI, or nothing
// when the URI is not of that shape.
std::optional<std::string> strict_to_transitional_namespace(std::string_view uri);

}  // namespace converter
