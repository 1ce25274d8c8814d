/*
 * Character and short-text tests shared by the item and rule passes. Each code-point test answers
 * from ASCII below a threshold and asks the base character classes above it. The text tests trim
 * white space first where that matters.
 */
#include "extract/pass_text.h"

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::passes {

bool is_letter(char32_t c) {
  // Below 0xAA only ASCII letters count.
  if (c < 0xAA) return kolvex::is_ascii_letter(c);
  return kolvex::is_alphabetic(c);
}

bool is_lowercase_letter(char32_t c) {
  if (c < 0xAA) return c >= U'a' && c <= U'z';
  return kolvex::is_lowercase(c);
}

bool is_uppercase_letter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return true;
  // Outside A to Z, only code points from 0xC0 to 0x1F3FF are passed to is_uppercase.
  return c >= 0xC0 && c <= 0x1F3FF && kolvex::is_uppercase(c);
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_number_char(char32_t c) {
  // Below 0xB2 only 0 to 9 count.
  if (c < 0xB2) return is_digit(c);
  return kolvex::is_numeric(c);
}

bool is_cjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

bool is_math_char(char32_t c) {
  switch (c) {
    case U'*': case U'+': case U'<': case U'=': case U'>': case U'[': case U']': case U'^': case U'_':
    case U'{': case U'|': case U'}': case 0x02C6:
      return true;
    default:
      return false;
  }
}

bool is_closing_punctuation(char32_t c) {
  return c == U')' || c == U',' || c == U'.' || c == U';' || c == U']' || c == U'}';
}

bool is_single_char(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  // The text is one code point when the first decoded length covers all of the trimmed text; a
  // two-byte é gives length 2 and passes.
  return kolvex::decode_utf8(t, 0).len == t.size();
}

bool is_bullet_text(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  return t == "\u2022" || t == "\u25CF" || t == "\u25CB" || t == "\u25E6";
}

// True once white space follows a visible character: "ab c" and "ab " give true, while "  ab"
// gives false.
bool first_word_ends_within_slow(std::string_view text) {
  bool visible = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    char32_t c = byte;
    // ASCII bytes are taken as they are, without decoding.
    if (byte < 0x80)
      ++pos;
    else
      c = kolvex::next_utf8_char(text, pos);
    const bool white = kolvex::is_white_space(c);
    if (visible && white) return true;
    visible = visible || !white;
  }
  return false;
}

// Empty text gives true.
bool is_ascii_digits(std::string_view text) {
  for (const char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

bool is_number_mark(std::string_view text) {
  const std::string_view mark = kolvex::trim_white_space(text);
  // The mark needs a digit and then a final dot or parenthesis, so it is at least 2 characters
  // long.
  if (mark.size() < 2 || (mark.back() != '.' && mark.back() != ')')) return false;
  bool digit_before = false;
  for (const char c : mark.substr(0, mark.size() - 1)) {
    // A dot is allowed only right after a digit, and the last character before the final mark must
    // be a digit. "1.2." and "3)" pass, while ".1." and "1.." fail.
    if (c == '.' && digit_before) {
      digit_before = false;
    } else if (c >= '0' && c <= '9') {
      digit_before = true;
    } else {
      return false;
    }
  }
  return digit_before;
}

char32_t first_visible_char(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  // Empty or all-white-space text gives 0.
  return t.empty() ? 0 : kolvex::decode_utf8(t, 0).cp;
}

char32_t last_char(std::string_view text) {
  // Decodes the code point that ends at the last byte; empty text gives 0.
  return text.empty() ? 0 : kolvex::decode_utf8_before(text, text.size()).cp;
}

}  // namespace morvath::passes
