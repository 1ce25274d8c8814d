#pragma once
// A paragraph that holds nothing but equations is shown as display math.

#include <optional>
#include <string>
#include <vector>

#include "model/document.h"

namespace converter {

// The LaTeX of each Math inline, in order, when the inlines are only Math,
// LineBreak and blank Text and hold at least one Math; otherwise none.
std::optional<std::vector<std::string>> display_math_from_inlines(const std::vector<Inline>& inlines);

}  // namespace converter
