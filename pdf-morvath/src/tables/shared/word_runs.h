#pragma once
// Words of a UTF-8 text: maximal runs of characters outside White_Space.

#include <cstddef>
#include <string_view>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::tables {

// Calls f(word) for each word in order; stops early when f returns false.
template <class F>
void for_each_word(std::string_view s, F&& f) {
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < s.size()) {
    const std::size_t at = pos;
    const char32_t c = kolvex::next_utf8_char(s, pos);
    if (kolvex::is_white_space(c)) {
      if (start != std::string_view::npos) {
        if (!f(s.substr(start, at - start))) return;
        start = std::string_view::npos;
      }
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) f(s.substr(start));
}

}  // namespace morvath::tables
