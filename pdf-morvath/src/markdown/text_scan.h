#pragma once
// Small character-level reads of UTF-8 line texts that the line tests, the
// heading pass and the conversion share.

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/word_runs.h"

namespace morvath::markdown {

inline std::optional<char32_t> first_char(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return kolvex::decode_utf8(s, 0).cp;
}

inline std::optional<char32_t> last_char(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return kolvex::decode_utf8_before(s, s.size()).cp;
}

// Calls f(word) for each maximal run of non-white-space characters; stops
// early when f returns false.
using tables::for_each_word;

inline std::size_t count_words(std::string_view s) {
  std::size_t n = 0;
  for_each_word(s, [&](std::string_view) {
    ++n;
    return true;
  });
  return n;
}

inline std::string_view first_word(std::string_view s) {
  std::string_view w;
  for_each_word(s, [&](std::string_view word) {
    w = word;
    return false;
  });
  return w;
}

inline std::string_view last_word(std::string_view s) {
  std::string_view w;
  for_each_word(s, [&](std::string_view word) {
    w = word;
    return true;
  });
  return w;
}

inline std::string_view trim_start(std::string_view s) { return s.substr(kolvex::leading_white_space(s)); }

inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

inline bool has_letter(std::string_view s) { return kolvex::has_alphabetic(s); }

}  // namespace morvath::markdown
