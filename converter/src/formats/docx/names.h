#pragma once
// Namespace names and small element tests shared by the DOCX passes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "containers/xml/xml_node.h"

namespace converter::docx_ns {

inline constexpr std::string_view w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view m = "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr std::string_view a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view wp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view c = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view dgm = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
inline constexpr std::string_view v = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view o = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view wps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr std::string_view wpg = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";

inline constexpr std::string_view rel_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

}  // namespace converter::docx_ns

namespace converter {

// Local name first: it differs far more often than the namespace.
inline bool is_element(const XmlNode& n, std::string_view ns, std::string_view local) {
  return n.is_element() && n.name == local && n.ns && *n.ns == ns;
}

inline bool is_w(const XmlNode& n, std::string_view local) { return is_element(n, docx_ns::w, local); }

// The first WordprocessingML child element with the local name.
const XmlNode* w_child(const XmlNode& parent, std::string_view local);
const XmlNode* w_child(const XmlNode* parent, std::string_view local);

// An attribute in the WordprocessingML namespace, else the same local name
// without a namespace.
std::optional<std::string_view> w_attr(const XmlNode& element, std::string_view local);

// The "val" attribute of the first WordprocessingML child of that name.
std::optional<std::string_view> w_child_val(const XmlNode* parent, std::string_view local);

// An attribute in the relationships namespace only.
std::optional<std::string_view> r_attr(const XmlNode& element, std::string_view local);

// An optional "+" and one or more ASCII digits, no overflow of the width.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);
std::optional<std::uint8_t> parse_decimal_u8(std::string_view text);

}  // namespace converter
