#pragma once
// Property readers, child conversion and n-ary operators of the Office math
// converter.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/latex_builder.h"
#include "math/omml.h"
#include "containers/xml/xml_node.h"

namespace converter {

// A property such as dPr/begChr among the children: its "val", or its
// trimmed direct text when it has none; absent when either element is
// missing. Only the first container of that name is consulted.
std::optional<std::string> omml_property(const std::vector<XmlNode>& children,
                                         std::string_view container, std::string_view property);

// A run property ("nor", "scr", "sty"): the one inside the run's rPr wins
// over a direct child of the run.
std::optional<std::string> omml_run_property(const std::vector<XmlNode>& run_children,
                                             std::string_view property);

// "0", "off" and "false" are off; any other value, also "", is on.
bool omml_is_on(const std::string& value);

bool is_top_position(std::optional<std::string> value);

std::optional<char32_t> first_code_point(std::optional<std::string> value);

// The LaTeX of the first child with that local name (empty when missing).
LatexBuilder omml_child_latex(const XmlNode& element, std::string_view name, OmmlMode mode);

// Next non-empty normalised formula among the "oMath" children from
// `position` on; nothing at the end.
std::optional<std::string> next_omath_latex(const XmlNode& node, std::size_t& position);

// Next row (an "e" child, converted as an equation row); nothing at the end.
std::optional<LatexBuilder> next_eq_array_row(const XmlNode& eq_array, std::size_t& position);

// Sums, products, integrals and the other n-ary operators with their limits.
void omml_nary_to_latex(const XmlNode& nary, LatexBuilder& out);

// The same operations with the nesting depth of the element, used inside the
// walk so that depth is checked all the way down.
namespace omml_detail {
// The first child element with that local name in the math namespace.
const XmlNode* math_child(const std::vector<XmlNode>& children, std::string_view name);
// The next such child from `position` on, advancing past it.
const XmlNode* next_math_child(const std::vector<XmlNode>& children, std::size_t& position,
                               std::string_view name);
void walk(const XmlNode& node, LatexBuilder& out, OmmlMode mode, unsigned depth);
LatexBuilder child_latex(const XmlNode& element, std::string_view name, OmmlMode mode,
                         unsigned depth);
std::optional<std::string> next_omath_latex(const XmlNode& node, std::size_t& position,
                                            unsigned depth);
std::optional<LatexBuilder> next_eq_array_row(const XmlNode& eq_array, std::size_t& position,
                                              unsigned depth);
void nary_to_latex(const XmlNode& nary, LatexBuilder& out, unsigned depth);
}  // namespace omml_detail

}  // namespace converter
