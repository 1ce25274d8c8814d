/*
 * Decides whether a paragraph's inlines form display math. It collects each Math formula's LaTeX
 * in order, skips line breaks and blank text, and gives up on any other inline or when no formula
 * is found.
 */
#include "math/display_math.h"

#include "base/text/white_space.h"

namespace converter {

std::optional<std::vector<std::string>> display_math_from_inlines(const std::vector<Inline>& inlines) {
  std::vector<std::string> formulas;
  for (const Inline& in : inlines) {
    if (const auto* m = std::get_if<Math>(&in)) {
      formulas.push_back(m->latex);
    } else if (std::holds_alternative<LineBreak>(in)) {
      continue;
    } else if (const auto* t = std::get_if<Text>(&in)) {
      if (!is_blank(t->text)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (formulas.empty()) return std::nullopt;
  return formulas;
}

}  // namespace converter
