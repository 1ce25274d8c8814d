#pragma once
// A font's weight and slant judged from its name, for fonts whose
// descriptor and program say nothing better.

#include <string_view>

namespace morvath {

// The whole name counts, a subset prefix such as ABCDEF+ included; case is
// ignored (full Unicode lower case).
bool font_name_is_bold(std::string_view name);
bool font_name_is_italic(std::string_view name);

}  // namespace morvath
