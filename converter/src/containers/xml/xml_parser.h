#pragma once
// Builds the XmlNode tree of one XML part.

#include <cstdint>
#include <functional>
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

// parse_xml for an XHTML document: character data also resolves every named
// entity the XHTML 1.x DTDs declare (attribute values stay as in any XML).
Result<XmlNode> parse_xhtml(std::span<const std::uint8_t> bytes);
inline Result<XmlNode> parse_xhtml(std::string_view bytes) {
  return parse_xhtml(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// An element handed out while the part is parsed: its ancestors from the
// top-level element down, and that top-level element's place among the
// document's children.
struct XmlStreamedElement {
  const XmlNode& element;
  std::span<const XmlNode* const> ancestors;
  std::size_t top_index;
};

// True when the hook has used the element, which is then left out of the tree.
using XmlElementHook = std::function<bool(const XmlStreamedElement&)>;

// parse_xml that hands every element of that depth (1 for a top-level
// element) to the hook once it is complete, so that long runs of records
// need not be held in the tree at once. Errors and limits as parse_xml's.
Result<XmlNode> parse_xml_streamed(std::span<const std::uint8_t> bytes, std::size_t depth,
                                   const XmlElementHook& hook);

// The transitional URI of an ISO/IEC 29500 Strict namespace URI, or nothing
// when the URI is not of that shape.
std::optional<std::string> strict_to_transitional_namespace(std::string_view uri);

}  // namespace converter
