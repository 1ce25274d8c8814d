/*
 * Tests whether a trimmed line is only a page number. The forms are tried in turn: a bare number
 * of up to four bytes, a number between dashes, a line starting with "page", and the form N of M.
 */
#include "extract/page_number_line.h"

#include <string>
#include <vector>

#include "base/text/ascii_case.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII digits count: full-width or Arabic-Indic numbers are body text.
bool is_digit_word(std::string_view w) {
  // An empty word is never a number.
  if (w.empty()) return false;
  for (char c : w)
    if (!is_ascii_digit(c)) return false;
  return true;
}

std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t at = i;
    // next_utf8_char advances i past one code point, so words break at any white-space code point,
    // and runs of white space make no empty words.
    const char32_t cp = kolvex::next_utf8_char(s, i);
    if (kolvex::is_white_space(cp)) {
      if (at > start) words.push_back(s.substr(start, at - start));
      start = i;
    }
  }
  if (s.size() > start) words.push_back(s.substr(start));
  return words;
}

bool page_word_form(const std::vector<std::string_view>& w) {
  // The rest after "page" decides the form: "Page" alone counts, "page12" gives the single word
  // "12", and "pages" gives "s", which fails.
  if (w.empty()) return true;
  if (w.size() == 1) return w[0] == "of" || is_digit_word(w[0]);
  // Only the first three words are checked, so "Page 3 of 9" passes.
  if (w.size() >= 3 && is_digit_word(w[0]) && w[1] == "of" && is_digit_word(w[2])) return true;
  // Two words pass as "of 9".
  return w[0] == "of" && is_digit_word(w[1]);
}

}  // namespace

bool is_page_number_line(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  // The limit is on bytes, so "12345" fails here and also every later form.
  if (t.size() <= 4 && is_digit_word(t)) return true;
  // Both "-12-" and "- 12 -" pass, since the inner part is trimmed before the digit test.
  if (t.size() >= 3 && t.front() == '-' && t.back() == '-' &&
      is_digit_word(kolvex::trim_white_space(t.substr(1, t.size() - 2))))
    return true;

  // Lowercasing lets "PAGE" and "Page" both match "page".
  const std::string s = kolvex::ascii_lower(t);
  const std::string_view sv = s;
  if (sv.starts_with("page")) return page_word_form(split_words(sv.substr(4)));

  const std::vector<std::string_view> w = split_words(sv);
  // Exactly three words: "12 of 30" passes, "12 of" does not.
  return w.size() == 3 && w[1] == "of" && is_digit_word(w[0]) && is_digit_word(w[2]);
}

}  // namespace morvath
