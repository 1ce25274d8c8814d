#include "base/text/white_space.h"

#include "base/text/utf8.h"

namespace kolvex {

std::size_t leading_white_space_slow(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const Utf8Char c = decode_utf8(s, i);
    if (!is_white_space(c.cp)) break;
    i += c.len;
  }
  return i;
}

std::string_view trim_white_space_end_slow(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    const Utf8Char c = decode_utf8_before(s, end);
    if (!is_white_space(c.cp)) break;
    end -= c.len;
  }
  return s.substr(0, end);
}

}  // namespace kolvex
