#include "fonts/standard_code_char.h"

#include <algorithm>
#include <span>

#include "fonts/data/font_tables.h"
#include "fonts/windows_1252.h"

namespace morvath {
namespace {

std::optional<char32_t> find_code(std::span<const font_data::CodePoint> table, std::uint8_t code) {
  const auto it = std::lower_bound(table.begin(), table.end(), code,
                                   [](const font_data::CodePoint& e, std::uint8_t c) { return e.code < c; });
  if (it == table.end() || it->code != code) return std::nullopt;
  return it->code_point;
}

}  // namespace

std::optional<char32_t> symbol_encoding_char(std::uint8_t code) {
  return find_code(font_data::SYMBOL_ENCODING, code);
}

std::optional<char32_t> zapf_dingbats_encoding_char(std::uint8_t code) {
  return find_code(font_data::ZAPF_DINGBATS_ENCODING, code);
}

char32_t standard_code_char(std::uint8_t code, const CodeTable* differences, StandardFont standard_font) {
  std::optional<char32_t> ch;
  if (differences != nullptr) ch = differences->get(code);
  if (!ch && standard_font == StandardFont::Symbol) ch = symbol_encoding_char(code);
  if (!ch && standard_font == StandardFont::ZapfDingbats) ch = zapf_dingbats_encoding_char(code);
  if (!ch) ch = windows_1252_c1(code);
  const char32_t out = ch.value_or(static_cast<char32_t>(code));
  if (out == U'\u00AD') return U'-';
  if (out == U'\u00A0') return U' ';
  return out;
}

}  // namespace morvath
