#include "fonts/plausibility_score.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "base/text/utf8.h"

namespace morvath {
namespace {

bool is_function_word(std::string_view w) {
  static constexpr std::array<std::string_view, 22> words = {
      "a",   "of",  "to",  "in",  "is",  "on",  "as",  "by",  "be",   "at",   "or",
      "it",  "the", "and", "for", "are", "not", "our", "that", "with", "from", "this"};
  return std::find(words.begin(), words.end(), w) != words.end();
}

// Letters for the score only, a set of its own: kana and ideographs with
// Extension A, but no punctuation, Hangul or full-width forms.
bool is_cjk_letter(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace

std::int32_t english_plausibility_score(std::string_view text) {
  // Counters are 64-bit: a text of a few hundred million characters would
  // overflow 32 bits.
  std::int64_t spaces = 0, letters = 0, digits = 0, function_words = 0, bad = 0;
  // Only words of at most four letters can be function words; longer runs
  // keep their length but not their letters.
  char word[4];
  std::size_t word_len = 0;
  const auto end_word = [&] {
    if (word_len >= 1 && word_len <= 4 && is_function_word(std::string_view(word, word_len))) ++function_words;
    word_len = 0;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
      ++letters;
      if (word_len < 4) word[word_len] = static_cast<char>(c | 0x20);
      if (word_len <= 4) ++word_len;
      continue;
    }
    end_word();
    if (c == U' ') {
      ++spaces;
    } else if (c >= U'0' && c <= U'9') {
      ++digits;
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD) {
      bad += 3;
    } else if (is_cjk_letter(c)) {
      ++letters;
    } else {
      ++bad;
    }
  }
  end_word();
  std::int64_t score = 2 * spaces + letters + digits + 10 * function_words - 2 * bad;
  if (function_words == 0 && letters >= 16) score -= 15;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace morvath
