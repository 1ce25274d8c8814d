#pragma once
// Character tests of the Markdown writer. Text is UTF-8; a byte that does not
// start a valid sequence reads as one U+FFFD so that scanning never stalls.

#include <cstddef>
#include <string_view>

namespace converter::md {

struct Decoded {
  char32_t cp;
  std::size_t len;  // bytes, at least 1
};

// The character that starts at byte i (i < s.size()).
Decoded decode_at(std::string_view s, std::size_t i);
// The character that ends just before byte i (0 < i <= s.size()).
Decoded decode_before(std::string_view s, std::size_t i);

bool is_white_space_slow(char32_t cp);
bool is_alphanumeric_slow(char32_t cp);

// Unicode White_Space (the ASCII tab, LF, VT, FF, CR and space included).
inline bool is_white_space(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  return is_white_space_slow(cp);
}

inline bool is_ascii_alnum(char32_t cp) {
  return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
}

// ASCII letter or digit, Unicode Alphabetic, or a Unicode Number category.
inline bool is_alphanumeric(char32_t cp) {
  if (cp < 0x80) return is_ascii_alnum(cp);
  return is_alphanumeric_slow(cp);
}

inline bool is_ascii_punct(char32_t cp) {
  return (cp >= 0x21 && cp <= 0x2F) || (cp >= 0x3A && cp <= 0x40) || (cp >= 0x5B && cp <= 0x60) ||
         (cp >= 0x7B && cp <= 0x7E);
}

inline bool is_plain_visible_byte(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < 0x80 && c != ' ' && (c < 0x09 || c > 0x0D);
}

std::string_view trim_white_space_slow(std::string_view s);
std::string_view trim_white_space_end_slow(std::string_view s);
std::size_t leading_white_space_slow(std::string_view s);

// Trims Unicode white space from both ends.
inline std::string_view trim_white_space(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.front()) && is_plain_visible_byte(s.back())) return s;
  return trim_white_space_slow(s);
}
inline std::string_view trim_white_space_end(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.back())) return s;
  return trim_white_space_end_slow(s);
}
inline std::size_t leading_white_space(std::string_view s) {
  if (!s.empty() && is_plain_visible_byte(s.front())) return 0;
  return leading_white_space_slow(s);
}
inline bool is_blank(std::string_view s) {
  if (s.empty()) return true;
  if (is_plain_visible_byte(s.front())) return false;
  return leading_white_space_slow(s) == s.size();
}

// Number of characters (not bytes).
std::size_t char_count(std::string_view s);

}  // namespace converter::md
