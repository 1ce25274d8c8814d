#pragma once
// Office Math Markup (the math of Word, PowerPoint and RTF) to LaTeX.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/latex_builder.h"
#include "containers/xml/xml_node.h"

namespace converter {

inline constexpr std::string_view omml_namespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/math";

// Where a sub-formula stands: in the name of a function application runs are
// read as function names; in an equation-array row "&" marks alignment.
enum class OmmlMode : std::uint8_t { Normal = 0, FunctionName = 1, EquationRow = 2 };

// One normalised LaTeX string per formula ("oMath" child); when there is no
// non-empty one, the node's own content as one formula. Never holds empty
// strings; never fails.
std::vector<std::string> omml_to_latex(const XmlNode& node);

// Appends the LaTeX of the element's children (not of the element itself).
void omml_element_to_latex(const XmlNode& node, LatexBuilder& out, OmmlMode mode);

}  // namespace converter
