#pragma once
// MathML presentation markup (and TeX annotations) to LaTeX.

#include "math/latex_builder.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Appends the LaTeX of one MathML element; elements are recognised by local
// name alone. Never fails: unknown or malformed markup leaves parts out.
// Callers pass elements only and take normalize_latex of the result.
void mathml_to_latex(const XmlNode& node, LatexBuilder& builder);

}  // namespace converter
