#pragma once
// A few glyph names for the font tests, standing in for the full glyph list:
// like it, a suffix after a period is dropped before the lookup.

#include <map>
#include <optional>
#include <string_view>

namespace morvath::testing {

inline std::optional<char32_t> test_glyph_name_to_unicode(std::string_view name) {
  static const std::map<std::string_view, char32_t> names = {
      {"A", 0x41}, {"B", 0x42}, {"T", 0x54}, {"h", 0x68}, {"x", 0x78}, {"a", 0x61}, {"b", 0x62},
      {"f_f_i", 0xFB03}, {"space", 0x20}, {"Aring", 0xC5}, {"bullet", 0x2022},
  };
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

}  // namespace morvath::testing
