#include "fonts/symbol_font_text.h"

#include "base/text/ascii_case.h"
#include "base/text/utf8.h"

namespace morvath {
namespace {

bool names_symbol_font(std::string_view base_font) {
  for (std::string_view word : {"symbol", "wingdings", "zapfdingbats"})
    if (kolvex::contains_ascii_ci(base_font, word)) return true;
  return false;
}

}  // namespace

std::optional<std::string> decode_symbol_font(kolvex::ByteView bytes, std::optional<std::string_view> base_font) {
  if (!base_font || !names_symbol_font(*base_font)) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes)
    if (b >= 0x20) kolvex::append_utf8(out, 0xF000 + static_cast<char32_t>(b));
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace morvath
