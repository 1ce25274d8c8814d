#pragma once
// Character and word tests shared by the table record, its key-value test
// and its Markdown writer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvath::tables {

using CellRows = std::vector<std::vector<std::string>>;

// An ASCII letter, or an Alphabetic character at or above U+00AA.
bool is_cell_letter(char32_t c);
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool has_letter(std::string_view text);
// Maximal runs of characters outside White_Space.
std::vector<std::string_view> split_words(std::string_view text);
// Non-empty and only ASCII digits.
bool all_digits(std::string_view text);
// How many dot-separated pieces of 1 to 3 ASCII digits make `word` ("2.1"
// has two); 0 when any piece is empty, longer or not digits.
std::size_t dotted_number_pieces(std::string_view word);

}  // namespace morvath::tables
