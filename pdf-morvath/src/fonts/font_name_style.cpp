#include "fonts/font_name_style.h"

#include <string>

#include "base/text/lower_case.h"

namespace morvath {
namespace {

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (contains(text, w)) return true;
  return false;
}

}  // namespace

bool font_name_is_bold(std::string_view name) {
  const std::string n = kolvex::lower_case_full(name);
  if (contains_any(n, {"bold", "-bd", "_bd", "black", "heavy", "demibold", "semibold", "demi-bold", "semi-bold",
                       "extrabold", "ultrabold"}))
    return true;
  if (contains(n, "medium")) return !contains(n, "mediumitalic");
  if (contains(n, "-medi")) return !contains(n, "mediumital");
  return false;
}

bool font_name_is_italic(std::string_view name) {
  const std::string n = kolvex::lower_case_full(name);
  return contains_any(n, {"italic", "oblique", "-it", "_it", "slant", "inclined", "kursiv"});
}

}  // namespace morvath
