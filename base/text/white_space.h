#pragma once
// Unicode White_Space, the one table every part of the program agrees on,
// and trimming by it. Text is UTF-8, read as base/text/utf8.h reads it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kolvex {

// Tab, LF, VT, FF, CR and space; U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
inline bool is_white_space(char32_t cp) {
  if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
  if (cp < 0x85) return false;
  switch (cp) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// A byte that is a whole character and not white space: trimming stops at
// once on it.
inline bool is_plain_visible_byte(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < 0x80 && c != ' ' && (c < 0x09 || c > 0x0D);
}

// Bytes at the start of s that are plain visible bytes.
inline std::size_t plain_visible_prefix(std::string_view s) {
  // Eight at a time while none is below '!' or past ASCII.
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t highs = 0x8080808080808080U;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, s.data() + i, 8);
    if (((x - ones * 0x21) | x) & highs) break;
  }
  while (i < s.size() && is_plain_visible_byte(s[i])) ++i;
  return i;
}

std::size_t leading_white_space_slow(std::string_view s);
std::string_view trim_white_space_end_slow(std::string_view s);

// Bytes of white space at the start of s.
inline std::size_t leading_white_space(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.front())) return 0;
  return leading_white_space_slow(s);
}
inline std::string_view trim_white_space_end(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.back())) return s;
  return trim_white_space_end_slow(s);
}
inline std::string_view trim_white_space(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.front()) && is_plain_visible_byte(s.back())) return s;
  s.remove_prefix(leading_white_space_slow(s));
  return trim_white_space_end_slow(s);
}
// True when s is empty or white space only.
inline bool is_blank(std::string_view s) {
  if (s.empty()) return true;
  if (is_plain_visible_byte(s.front())) return false;
  return leading_white_space_slow(s) == s.size();
}

}  // namespace kolvex
