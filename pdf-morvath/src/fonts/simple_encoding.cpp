#include "fonts/simple_encoding.h"

#include <string>

#include "base/text/ascii_case.h"
#include "base/text/utf8.h"
#include "fonts/glyph_names.h"

namespace morvath {
namespace {

using reader::ObjectKind;
using reader::PdfObject;

bool is_aptos(std::optional<std::string_view> base_font) {
  if (!base_font) return false;
  std::string_view b = *base_font;
  if (const std::size_t plus = b.find('+'); plus != std::string_view::npos) b = b.substr(plus + 1);
  return kolvex::equals_ascii_ci(b, "aptos");
}

// "a" followed by the decimal code it stands at, such as a65 at code 65.
bool is_code_numbered_name(std::string_view name, std::uint8_t code) {
  if (name.size() < 2 || name.size() > 4 || name[0] != 'a') return false;
  if (name.size() > 2 && name[1] == '0') return false;
  unsigned value = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value == code;
}

}  // namespace

bool is_gid_glyph_name(std::string_view name) {
  if (name.size() <= 3 || name.substr(0, 3) != "gid") return false;
  for (const char c : name.substr(3)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<EncodingDifferences> apply_differences(const PdfObject& encoding_dict,
                                                     std::optional<std::string_view> base_font) {
  const PdfObject differences = encoding_dict.get("Differences");
  if (differences.kind() != ObjectKind::Array) return std::nullopt;
  EncodingDifferences result;
  std::uint8_t code = 0;
  // Fonts that number their glyphs by code (a192 at code 192) share those
  // names with the dingbat glyph list; read as dingbats they turn letters
  // and digits into arrows and stars, so such an array maps nothing.
  std::size_t numbered_names = 0;
  bool only_numbered_names = true;
  const std::size_t count = differences.item_count();
  for (std::size_t i = 0; i < count; ++i) {
    const PdfObject item = differences.item(i);
    const ObjectKind kind = item.kind();
    if (kind != ObjectKind::Integer && kind != ObjectKind::Name) continue;
    // Handles follow references; an element written as one is skipped.
    if (item.id()) continue;
    if (kind == ObjectKind::Integer) {
      // Low 8 bits through unsigned arithmetic: 256 gives 0, -1 gives 255.
      code = static_cast<std::uint8_t>(static_cast<std::uint64_t>(item.integer().value_or(0)));
      continue;
    }
    const std::string text = kolvex::sanitize_utf8(item.name().value_or(std::string()));
    std::optional<char32_t> ch = glyph_name_to_unicode(text);
    // Aptos names its ff ligature g431.
    if (!ch && text == "g431" && is_aptos(base_font)) ch = U'\uFB00';
    if (is_gid_glyph_name(text)) result.gid_codes.push_back(code);
    if (ch) result.codes.set(code, *ch);
    if (is_code_numbered_name(text, code)) {
      ++numbered_names;
    } else if (text != ".notdef") {
      only_numbered_names = false;
    }
    code = static_cast<std::uint8_t>(code + 1);
  }
  if (only_numbered_names && numbered_names >= 2) result.codes = CodeTable();
  return result;
}

std::optional<EncodingDifferences> simple_font_encoding(const PdfObject& font_dict) {
  const PdfObject encoding = font_dict.get("Encoding");
  if (encoding.kind() != ObjectKind::Dictionary) return std::nullopt;
  std::optional<std::string> base_font;
  if (auto name = font_dict.get("BaseFont").name()) base_font = kolvex::sanitize_utf8(*name);
  return apply_differences(encoding, base_font);
}

}  // namespace morvath
