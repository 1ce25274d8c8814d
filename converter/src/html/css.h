#pragma once
// The small CSS subset the XHTML reader honours: emphasis and hiding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace converter {

// Tri-state bytes: 0 off, 1 on, 2 unset.
struct CssProps {
  std::uint8_t bold = 2;
  std::uint8_t italic = 2;
  std::uint8_t strike = 2;
  std::uint8_t code = 2;
  std::uint8_t hidden = 2;
  bool operator==(const CssProps&) const = default;
};

struct CssStyle {
  CssProps normal;
  CssProps important;
  bool operator==(const CssStyle&) const = default;
};

struct CssRule {
  std::optional<std::string> element;     // ASCII lower case
  std::optional<std::string> class_name;  // as written
  std::uint32_t weight = 0;
  CssProps props;
  bool operator==(const CssRule&) const = default;
};

// An optional '+', then ASCII digits only, fitting in 32 bits: CSS weights
// and the table span attributes read numbers this way.
std::optional<std::uint32_t> parse_plain_u32(std::string_view v);

CssStyle css_parse_declarations(std::string_view text);
std::vector<CssRule> css_parse_stylesheet(std::string_view text);
// One element's cascade over a rule list; readers build a CssIndex once
// instead.
CssProps css_cascade(const std::vector<CssRule>& rules, std::string_view name, std::optional<std::string_view> class_value,
                     std::optional<std::string_view> style_value);

}  // namespace converter
