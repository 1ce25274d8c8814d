#include "fonts/symbol_font_text.h"

#include "base/text/utf8.h"

namespace morvath {
namespace {

std::string ascii_lowered(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

bool names_symbol_font(std::string_view base_font) {
  const std::string name = ascii_lowered(base_font);
  for (std::string_view word : {"symbol", "wingdings", "zapfdingbats"})
    if (name.find(word) != std::string::npos) return true;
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
