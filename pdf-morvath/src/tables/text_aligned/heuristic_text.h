#pragma once
// Text tests shared by the alignment-only table code: trimming at Unicode
// White_Space, words, and character walks over UTF-8 cell texts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvath::tables {

std::string_view trim_cell(std::string_view s);

// The characters of `s` as code points.
std::u32string to_code_points(std::string_view s);

// Maximal runs of non-white-space characters.
std::size_t count_words(std::string_view s);
std::vector<std::string_view> words_of(std::string_view s);

inline bool is_digit_char(char32_t c) { return c >= U'0' && c <= U'9'; }

// Only ASCII digits and `extra` characters, with at least one digit.
bool only_digits_and(std::string_view s, std::u32string_view extra);

}  // namespace morvath::tables
