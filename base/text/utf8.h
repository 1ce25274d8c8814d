#pragma once
// The one UTF-8 decoder, validator and encoder. Reading never stalls: a byte
// that does not start a well-formed sequence reads as one U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvex {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct Utf8Char {
  char32_t cp;
  std::size_t len;  // bytes, at least 1
};

// The character that starts at byte i (i < s.size()).
Utf8Char decode_utf8(std::string_view s, std::size_t i);
// The character that ends just before byte i (0 < i <= s.size()).
Utf8Char decode_utf8_before(std::string_view s, std::size_t i);

// Decodes the character at s[pos] and advances pos past it.
inline char32_t next_utf8_char(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  const Utf8Char c = decode_utf8(s, pos);
  pos += c.len;
  return c.cp;
}

// Characters (not bytes), counting no further than limit.
std::size_t count_code_points(std::string_view s, std::size_t limit = SIZE_MAX);

// Appends the UTF-8 form of a scalar value; surrogates and values above
// U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// Appends bytes taken as UTF-8, each maximal ill-formed subpart replaced by
// U+FFFD.
void append_sanitized_utf8(std::string& out, std::string_view bytes);
std::string sanitize_utf8(std::string_view bytes);

// Length of the longest prefix of bytes that is valid UTF-8.
std::size_t valid_utf8_prefix(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Length of the well-formed sequence at the start of bytes; 0 when none
// starts there (or bytes is empty).
std::size_t utf8_sequence_length(std::string_view bytes);

}  // namespace kolvex
