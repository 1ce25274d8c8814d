#include "math/math_text.h"

#include <unicode/uchar.h>

#include "model/inlines.h"
#include "base/text/utf8.h"

namespace converter::math_text {

char32_t next_code_point(std::string_view text, std::size_t& pos) { return next_utf8_char(text, pos); }

void append_utf8(std::string& out, char32_t c) { converter::append_utf8(out, c); }

std::string valid_utf8(std::string_view text) {
  std::string out;
  append_sanitized_utf8(out, text);
  return out;
}

bool is_white_space(char32_t c) { return is_unicode_whitespace(c); }

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

std::string_view trim_white_space(std::string_view text) { return trim_unicode_whitespace(text); }

bool is_blank(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!is_white_space(next_code_point(text, pos))) return false;
  }
  return true;
}

std::size_t count_code_points(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size() && count < limit) {
    next_code_point(text, pos);
    ++count;
  }
  return count;
}

bool single_code_point(std::string_view text, char32_t& out) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = next_code_point(text, pos);
  if (pos != text.size()) return false;
  out = c;
  return true;
}

}  // namespace converter::math_text
