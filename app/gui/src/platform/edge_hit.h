#pragma once
// Which window edge a pointer position grabs for resizing a frameless window.

#include <optional>

namespace app::platform {

enum class Edge { NorthWest, North, NorthEast, West, East, SouthWest, South, SouthEast };

// `border` is the depth of the grab band; `corner` how far a corner grab reaches along an edge.
std::optional<Edge> edge_at(double x, double y, double width, double height, double border, double corner);

}  // namespace app::platform
