/*
 * Decodes the first UTF-8 character and accepts the text only when that character spans all of it.
 */
#include "math/math_text.h"

namespace converter::math_text {

bool single_code_point(std::string_view text, char32_t& out) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = next_utf8_char(text, pos);
  if (pos != text.size()) return false;
  out = c;
  return true;
}

}  // namespace converter::math_text
