#pragma once
// The standard 14 fonts as far as measuring goes: which width table a
// BaseFont name denotes, and the widths themselves (advance widths of the
// core fonts' metrics, keyed by code point).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "fonts/data/font_tables.h"

namespace morvath {

// One per width table; the styles of Courier share one table.
enum class StandardFont : std::uint8_t {
  Courier,
  Helvetica,
  HelveticaBold,
  TimesRoman,
  TimesBold,
  TimesItalic,
  TimesBoldItalic,
  Symbol,
  ZapfDingbats,
};

// By name, after dropping a subset prefix ("ABCDEF+") and ignoring ASCII
// case: Courier, Helvetica or Arial, Times (bold and italic told apart by
// "bold", "italic" and "oblique"), or exactly one of the names of Symbol and
// ZapfDingbats. Nothing for any other font.
std::optional<StandardFont> classify_standard_font(std::string_view base_font);

std::span<const font_data::CodeWidth> standard_width_table(StandardFont font);

// The width of a code point in the font's table, by bisection.
std::optional<std::uint16_t> standard_width(StandardFont font, char32_t code_point);

}  // namespace morvath
