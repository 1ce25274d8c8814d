#include "tables/cell_text.h"

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath::tables {

bool is_cell_letter(char32_t c) { return kolvex::is_ascii_letter(c) || (c >= 0xAA && kolvex::is_alphabetic(c)); }

bool has_letter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (is_cell_letter(kolvex::next_utf8_char(text, pos))) return true;
  return false;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (kolvex::is_white_space(c)) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace morvath::tables
