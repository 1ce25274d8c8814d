#include "fonts/glyph_names.h"

#include <cstdint>
#include <unordered_map>

#include "fonts/data/font_tables.h"

namespace morvath {
namespace {

using GlyphNameTable = std::unordered_map<std::string_view, char32_t>;

// Sized for the whole list up front, so the build never rehashes. The keys
// view the constant data, which lives as long as the process.
GlyphNameTable build_glyph_name_table() {
  GlyphNameTable table;
  table.reserve(8192);
  for (const auto& entry : font_data::glyph_list) table.insert_or_assign(entry.name(), entry.code_point);
  // Names of a few TeX math fonts, after the list so that they win.
  table.insert_or_assign("C21", U'\u2265');
  table.insert_or_assign("C25", U'\u2248');
  table.insert_or_assign("C19", U'~');
  table.insert_or_assign("C24", U'~');
  return table;
}

const GlyphNameTable& glyph_name_table() {
  // A function-local static: concurrent first callers wait for one build.
  static const GlyphNameTable table = build_glyph_name_table();
  return table;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_surrogate(std::uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

// "uni" and four hex digits (or "+" and three); later bytes are ignored when
// they start a character. Nothing when the form does not apply; a surrogate
// stops the lookup altogether.
enum class UniForm : std::uint8_t { NotApplicable, Surrogate, Found };

UniForm uni_form(std::string_view name, char32_t& out) {
  if (name.size() < 7 || name.substr(0, 3) != "uni") return UniForm::NotApplicable;
  if (name.size() > 7 && (static_cast<unsigned char>(name[7]) & 0xC0) == 0x80) return UniForm::NotApplicable;
  std::uint32_t value = 0;
  const std::size_t first = name[3] == '+' ? 4 : 3;
  for (std::size_t i = first; i < 7; ++i) {
    const int d = hex_digit(name[i]);
    if (d < 0) return UniForm::NotApplicable;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  // Symbol fonts put their glyphs at F0xx; the character is the low byte.
  if (value >= 0xF000 && value <= 0xF0FF) value -= 0xF000;
  if (is_surrogate(value)) return UniForm::Surrogate;
  out = value;
  return UniForm::Found;
}

// "u" (or "u+") and any number of hex digits naming a scalar value.
std::optional<char32_t> u_form(std::string_view name) {
  if (name.size() < 5 || name[0] != 'u') return std::nullopt;
  std::size_t i = name[1] == '+' ? 2 : 1;
  if (i >= name.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (; i < name.size(); ++i) {
    const int d = hex_digit(name[i]);
    if (d < 0 || value > 0x0FFFFFFF) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  if (value > 0x10FFFF || is_surrogate(value)) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

std::optional<char32_t> glyph_name_to_unicode(std::string_view name) {
  const GlyphNameTable& table = glyph_name_table();
  if (const auto found = table.find(name); found != table.end()) return found->second;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    if (const auto found = table.find(name.substr(0, dot)); found != table.end()) return found->second;
  }
  char32_t ch = 0;
  switch (uni_form(name, ch)) {
    case UniForm::Found:
      return ch;
    case UniForm::Surrogate:
      return std::nullopt;
    case UniForm::NotApplicable:
      break;
  }
  return u_form(name);
}

}  // namespace morvath
