#include "utf8_text.h"

#include "text/encoding.h"

namespace wexlid {

std::size_t utf8_sequence_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < need + 1) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i <= need; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return need + 1;
}

bool is_valid_utf8(std::string_view s) { return converter::is_valid_utf8(s); }

std::string sanitize_utf8(std::string_view s) { return converter::sanitize_utf8(s); }

}  // namespace wexlid
