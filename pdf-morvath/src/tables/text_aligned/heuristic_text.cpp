#include "tables/text_aligned/heuristic_text.h"

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/cell_text.h"

namespace morvath::tables {

std::string_view trim_cell(std::string_view s) { return kolvex::trim_white_space(s); }

std::u32string to_code_points(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out.push_back(kolvex::next_utf8_char(s, pos));
  return out;
}

std::vector<std::string_view> words_of(std::string_view s) { return split_words(s); }

std::size_t count_words(std::string_view s) { return words_of(s).size(); }

bool only_digits_and(std::string_view s, std::u32string_view extra) {
  bool digit = false;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    if (is_digit_char(c)) {
      digit = true;
    } else if (extra.find(c) == std::u32string_view::npos) {
      return false;
    }
  }
  return digit;
}

}  // namespace morvath::tables
