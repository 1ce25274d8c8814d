#pragma once
// Small UTF-8 helpers shared by the decoders and the XML reader.

#include <cstddef>
#include <string>
#include <string_view>

namespace converter {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Appends the UTF-8 form of a scalar value; surrogates and values above
// U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// Appends bytes taken as UTF-8, each maximal ill-formed subpart replaced by
// U+FFFD.
void append_sanitized_utf8(std::string& out, std::string_view bytes);

// Length of the longest prefix of bytes that is valid UTF-8.
std::size_t valid_utf8_prefix(std::string_view bytes);

// Length of the well-formed sequence at the start of bytes; 0 when none
// starts there (or bytes is empty).
std::size_t utf8_sequence_length(std::string_view bytes);

// True for the Unicode White_Space characters.
bool is_unicode_whitespace(char32_t cp);

// Decodes one scalar value at bytes[pos] of valid UTF-8 and advances pos.
char32_t next_utf8(std::string_view bytes, std::size_t& pos);

}  // namespace converter
