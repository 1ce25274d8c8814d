#pragma once
// UTF-8 and Unicode character helpers shared by the math converters.

#include <cstddef>
#include <string>
#include <string_view>

namespace converter::math_text {

// Decodes the code point at `pos` and advances past it. A byte that does not
// start a well-formed sequence gives U+FFFD and advances by one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t c);

// Copies text, each maximal ill-formed subpart replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// The Unicode Alphabetic property.
bool is_alphabetic(char32_t c);

inline bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Text with Unicode white space removed at both ends.
std::string_view trim_white_space(std::string_view text);

bool is_blank(std::string_view text);

// Number of code points, counting no further than `limit`.
std::size_t count_code_points(std::string_view text, std::size_t limit);

// The only code point of text, or nothing when it holds zero or several.
bool single_code_point(std::string_view text, char32_t& out);

}  // namespace converter::math_text
