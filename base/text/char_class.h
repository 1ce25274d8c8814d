#pragma once
// Unicode character classes beyond white space, from ICU.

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

}  // namespace kolvex
