#pragma once
// Character classes of the item passes. A letter is an ASCII letter or an
// Alphabetic character from U+00AA on; cases and numbers likewise start
// above ASCII where the passes say so.

#include <cstddef>
#include <string_view>

#include "base/text/white_space.h"

namespace morvath::passes {

bool is_letter(char32_t c);
bool is_lowercase_letter(char32_t c);
bool is_uppercase_letter(char32_t c);
bool is_digit(char32_t c);
// A digit, or Nd, Nl or No from U+00B2 on.
bool is_number_char(char32_t c);
// A set of its own, narrower than kolvex::is_wide_east_asian: Hangul, which
// is written with spaces between words, stays out.
bool is_cjk(char32_t c);
bool is_math_char(char32_t c);
bool is_closing_punctuation(char32_t c);

// The text trimmed is exactly one of the four bullet glyphs.
bool is_bullet_text(std::string_view text);
// The text trimmed is exactly one character.
bool is_single_char(std::string_view text);
bool first_word_ends_within_slow(std::string_view text);
// White space follows the text's first visible character: its first word
// ends within it. Plain characters are read without decoding.
inline bool first_word_ends_within(std::string_view text) {
  const std::size_t i = kolvex::plain_visible_prefix(text);
  if (i == text.size()) return false;
  if (i > 0 && static_cast<unsigned char>(text[i]) < 0x80) return true;
  return first_word_ends_within_slow(text);
}
// The text trimmed is a number closed by '.' or ')', its parts parted by
// single points: "2.", "2.2.1.", "12)". What an outline or a list item
// opens with.
bool is_number_mark(std::string_view text);
// Every character is an ASCII digit (true for an empty text).
bool is_ascii_digits(std::string_view text);
// The first character that is not white space; 0 when none.
char32_t first_visible_char(std::string_view text);
// The last character of the text; 0 when empty.
char32_t last_char(std::string_view text);

}  // namespace morvath::passes
