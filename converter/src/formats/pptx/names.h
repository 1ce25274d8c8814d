#pragma once
// Namespaces and relationship types of PresentationML packages.

#include <string>
#include <string_view>

#include "containers/xml/namespaces.h"
#include "containers/xml/xml_node.h"

namespace converter::pptx_ns {

inline constexpr std::string_view p = ns::presentationml;
inline constexpr std::string_view a = ns::drawingml;
inline constexpr std::string_view r = ns::office_relationships;
inline constexpr std::string_view mc = ns::markup_compatibility;
inline constexpr std::string_view a14 = ns::office2010_drawing;
inline constexpr std::string_view c = ns::drawingml_chart;
inline constexpr std::string_view dgm = ns::drawingml_diagram;
inline constexpr std::string_view m = "http://schemas.openxmlformats.org/officeDocument/2006/math";

inline constexpr std::string_view rel_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

inline std::string rel_type(std::string_view name) { return std::string(rel_base) + std::string(name); }

inline bool is(const XmlNode& node, std::string_view ns, std::string_view name) {
  return node.is_element() && node.name == name && node.ns && *node.ns == ns;
}

}  // namespace converter::pptx_ns
