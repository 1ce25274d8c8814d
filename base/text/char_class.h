#pragma once
// Unicode character classes beyond white space, from ICU.

#include <string_view>

#include "base/text/utf8.h"

namespace kolvex {

inline bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
inline bool is_ascii_alnum(char32_t c) { return (c >= U'0' && c <= U'9') || is_ascii_letter(c); }

bool is_alphabetic_slow(char32_t c);
bool is_alphanumeric_slow(char32_t c);
bool is_numeric_slow(char32_t c);

// The Alphabetic property.
inline bool is_alphabetic(char32_t c) { return c < 0x80 ? is_ascii_letter(c) : is_alphabetic_slow(c); }

bool is_lowercase_slow(char32_t c);

// The Lowercase property.
inline bool is_lowercase(char32_t c) { return c < 0x80 ? (c >= U'a' && c <= U'z') : is_lowercase_slow(c); }

// Alphabetic, or a Number category (Nd, Nl, No).
inline bool is_alphanumeric(char32_t c) { return c < 0x80 ? is_ascii_alnum(c) : is_alphanumeric_slow(c); }

// The Uppercase property.
bool is_uppercase(char32_t c);
// A Number category (Nd, Nl, No).
inline bool is_numeric(char32_t c) { return c < 0x80 ? (c >= U'0' && c <= U'9') : is_numeric_slow(c); }


// Whether the UTF-8 text holds an Alphabetic character.
inline bool has_alphabetic(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();)
    if (is_alphabetic(next_utf8_char(s, pos))) return true;
  return false;
}

}  // namespace kolvex
