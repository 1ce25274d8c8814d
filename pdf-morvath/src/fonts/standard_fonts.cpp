#include "fonts/standard_fonts.h"

#include "base/text/ascii_case.h"

#include <algorithm>
#include <string>

namespace morvath {
namespace {

std::string_view without_subset_prefix(std::string_view name) {
  if (name.size() < 7 || name[6] != '+') return name;
  for (std::size_t i = 0; i < 6; ++i) {
    if (name[i] < 'A' || name[i] > 'Z') return name;
  }
  return name.substr(7);
}

}  // namespace

std::optional<StandardFont> classify_standard_font(std::string_view base_font) {
  const std::string name = kolvex::ascii_lower(without_subset_prefix(base_font));
  if (name.empty()) return std::nullopt;
  const auto has = [&name](std::string_view part) { return name.find(part) != std::string::npos; };
  const bool bold = has("bold");
  const bool italic = has("italic") || has("oblique");
  if (has("courier")) return StandardFont::Courier;
  if (has("helvetica") || has("arial")) return bold ? StandardFont::HelveticaBold : StandardFont::Helvetica;
  if (has("times")) {
    if (bold && italic) return StandardFont::TimesBoldItalic;
    if (bold) return StandardFont::TimesBold;
    if (italic) return StandardFont::TimesItalic;
    return StandardFont::TimesRoman;
  }
  if (name == "symbol" || name == "symbolmt" || name == "symbolitc") return StandardFont::Symbol;
  if (name == "dingbats" || name == "zapfdingbats" || name == "itczapfdingbats" || name == "zapfdingbatsitc") {
    return StandardFont::ZapfDingbats;
  }
  return std::nullopt;
}

std::span<const font_data::CodeWidth> standard_width_table(StandardFont font) {
  using namespace font_data;
  switch (font) {
    case StandardFont::Courier:
      return COURIER_WIDTHS;
    case StandardFont::Helvetica:
      return HELVETICA_WIDTHS;
    case StandardFont::HelveticaBold:
      return HELVETICA_BOLD_WIDTHS;
    case StandardFont::TimesRoman:
      return TIMES_ROMAN_WIDTHS;
    case StandardFont::TimesBold:
      return TIMES_BOLD_WIDTHS;
    case StandardFont::TimesItalic:
      return TIMES_ITALIC_WIDTHS;
    case StandardFont::TimesBoldItalic:
      return TIMES_BOLD_ITALIC_WIDTHS;
    case StandardFont::Symbol:
      return SYMBOL_WIDTHS;
    case StandardFont::ZapfDingbats:
      return ZAPF_DINGBATS_WIDTHS;
  }
  return {};
}

std::optional<std::uint16_t> standard_width(StandardFont font, char32_t code_point) {
  const auto table = standard_width_table(font);
  const auto it = std::lower_bound(table.begin(), table.end(), code_point,
                                   [](const font_data::CodeWidth& e, char32_t cp) { return e.code_point < cp; });
  if (it == table.end() || it->code_point != code_point) return std::nullopt;
  return it->width;
}

}  // namespace morvath
