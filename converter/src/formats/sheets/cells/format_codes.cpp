#include "formats/sheets/cells/format_codes.h"

#include <array>
#include <utility>

#include "formats/sheets/cells/format_parse.h"

namespace converter {
namespace {

constexpr std::array<std::pair<std::uint32_t, std::string_view>, 27> builtin_codes = {{
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ??" "/??"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

}  // namespace

std::optional<std::string_view> builtin_format_code(std::uint32_t id) {
  for (const auto& [key, code] : builtin_codes) {
    if (key == id) return code;
  }
  return std::nullopt;
}

SharedNumberFormat numformat_lookup(std::uint32_t id, const CustomFormats& custom_formats) {
  std::string_view code;
  if (auto it = custom_formats.find(id); it != custom_formats.end()) {
    code = it->second;
    if (code.empty()) return nullptr;
  } else if (auto builtin = builtin_format_code(id)) {
    code = *builtin;
  } else {
    return nullptr;
  }
  auto parsed = numformat_parse(code);
  if (!parsed) return nullptr;
  return std::make_shared<const NumberFormat>(std::move(*parsed));
}

}  // namespace converter
