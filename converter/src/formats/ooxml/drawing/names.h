/*
 * Namespace URIs matched against each node's namespace by the DrawingML chart and diagram readers.
 */
#pragma once

#include <string_view>

namespace converter::drawingml_ns {

inline constexpr std::string_view a = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view c = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view dgm = "http://schemas.openxmlformats.org/drawingml/2006/diagram";

}  // namespace converter::drawingml_ns
