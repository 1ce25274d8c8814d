#include "tables/shared/cell_text.h"

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/word_runs.h"

namespace morvath::tables {

bool is_cell_letter(char32_t c) { return kolvex::is_ascii_letter(c) || (c >= 0xAA && kolvex::is_alphabetic(c)); }

bool has_letter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (is_cell_letter(kolvex::next_utf8_char(text, pos))) return true;
  return false;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  for_each_word(text, [&words](std::string_view word) {
    words.push_back(word);
    return true;
  });
  return words;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

std::size_t dotted_number_pieces(std::string_view word) {
  std::size_t pieces = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = word.find('.', start);
    const std::string_view piece = word.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (piece.empty() || piece.size() > 3 || !all_digits(piece)) return 0;
    ++pieces;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return pieces;
}

}  // namespace morvath::tables
