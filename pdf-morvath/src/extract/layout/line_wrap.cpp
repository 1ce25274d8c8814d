#include "extract/layout/line_wrap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

bool is_closing_mark(char32_t c) { return c == U'"' || c == U'\'' || c == U')' || c == U']' || c == U'\u201D'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char32_t first_of(std::string_view t) {
  std::size_t pos = 0;
  return t.empty() ? 0 : kolvex::next_utf8_char(t, pos);
}

// A first word that is a figure of three digits or more ("1917.", "2,400"):
// a year or an amount, not the number of a section ("2.1.4"), list item or
// code line.
bool starts_with_figure(std::string_view t) {
  std::size_t digits = 0, points = 0;
  for (const char c : t) {
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (c != ',') {
      break;
    }
  }
  return digits >= 3 && points <= 1 && is_digit(t.front());
}

// A number with at most one mark after it, then a word in lower case
// ("26: the", "3 shows").
bool starts_with_number_and_words(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && is_digit(t[i])) ++i;
  if (i == 0) return false;
  if (i < t.size() && (t[i] == ':' || t[i] == ',' || t[i] == ';' || t[i] == ')')) ++i;
  const std::string_view rest = t.substr(i);
  const std::string_view next = kolvex::trim_white_space(rest);
  return next.size() < rest.size() && kolvex::is_lowercase(first_of(next));
}

// A number, or a single letter, closed by '.' or ')' and followed by a
// space or the line's end: what a typed list item opens with.
bool starts_with_item_mark(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && is_digit(t[i])) ++i;
  if (i == 0 && !t.empty() && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'))) i = 1;
  if (i == 0 || i >= t.size() || (t[i] != '.' && t[i] != ')')) return false;
  return i + 1 == t.size() || t[i + 1] == ' ' || t[i + 1] == '\t';
}

// A first word whose mark runs on inside it ("1.5 litres", "2.0,",
// "U.S.", "e.g."): a figure or an abbreviation, which opens no list. A
// decimal of digits and points before a capitalised word ("1.1
// Background") numbers a section or a clause: that is a mark.
bool mark_inside_word(std::string_view t) {
  if (t.empty() || !(is_digit(t[0]) || (t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'))) return false;
  const std::size_t end = std::min(t.find_first_of(" \t"), t.size());
  const std::string_view word = t.substr(0, end);
  bool inside = false;
  for (std::size_t i = 1; i + 1 < word.size(); ++i)
    if (word[i] == '.' || word[i] == ')') inside = true;
  if (!inside) return false;
  const bool decimal = word.find_first_not_of("0123456789.") == std::string_view::npos;
  return !(decimal && kolvex::is_uppercase(first_of(kolvex::trim_white_space(t.substr(end)))));
}

// What the test reads of the upper line.
struct UpperLine {
  std::size_t words = 0;
  bool lower_case_word = false;
  char32_t last_word_start = 0;
  bool last_word_letters = true;  // the last word is letters only
  // The last character, closing quotes and brackets aside: a sentence may
  // end inside them.
  char32_t last = 0;
};

UpperLine read_upper(std::string_view t) {
  UpperLine u;
  bool in_word = false;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if (kolvex::is_white_space(c)) {
      in_word = false;
      continue;
    }
    if (!in_word) {
      ++u.words;
      u.last_word_start = c;
      u.last_word_letters = true;
      u.lower_case_word = u.lower_case_word || kolvex::is_lowercase(c);
    }
    in_word = true;
    u.last_word_letters = u.last_word_letters && kolvex::is_alphabetic(c);
    if (!is_closing_mark(c)) u.last = c;
  }
  return u;
}

}  // namespace

bool line_runs_on(std::string_view upper, std::string_view lower) {
  upper = kolvex::trim_white_space(upper);
  lower = kolvex::trim_white_space(lower);
  if (upper.empty() || lower.empty()) return false;
  const UpperLine u = read_upper(upper);
  if (u.words < 2 || u.last == U'.' || u.last == U'!' || u.last == U'?') return false;
  if (u.last == U':' && starts_with_item_mark(lower)) return false;
  if (u.lower_case_word && kolvex::is_lowercase(first_of(lower))) return true;
  const bool ends_lower = kolvex::is_lowercase(u.last_word_start) && kolvex::is_lowercase(u.last);
  if (ends_lower && starts_with_figure(lower)) return true;
  return kolvex::is_uppercase(u.last_word_start) && u.last_word_letters && starts_with_number_and_words(lower);
}

Reach reach(const WrapLine& upper, const WrapLine& lower, float right_edge) {
  // Ragged lines fall short of the measure by up to a word too.
  const float word = 0.25f * upper.size + lower.first_word;
  if (upper.right <= right_edge - word) return Reach::Short;
  return upper.right < right_edge + word ? Reach::Full : Reach::Past;
}

bool line_wraps(const WrapLine& upper, const WrapLine& lower, std::optional<float> right_edge, WrapStep step) {
  const std::string_view above = kolvex::trim_white_space(upper.text);
  const std::string_view below = kolvex::trim_white_space(lower.text);
  const bool marked = lower.marked || starts_with_item_mark(below);
  if (!marked) return line_runs_on(above, below);
  if (above.empty()) return false;
  // A sentence's end, or a lead-in's ':' or ';', closes the line: what
  // follows is an item or a paragraph of its own.
  const char32_t last = read_upper(above).last;
  if (last == U'.' || last == U'!' || last == U'?' || last == U':' || last == U';' || last == U'\u2026') return false;
  const bool in_word = !lower.mark_apart && mark_inside_word(below);
  if (in_word && step == WrapStep::NextColumn) return line_runs_on(above, below);
  if (!in_word && !(right_edge && reach(upper, lower, *right_edge) == Reach::Full)) return false;
  const float slack = 0.15f * upper.size;
  switch (step) {
    case WrapStep::NextLine:
      return std::fabs(lower.left - upper.left) <= slack;
    case WrapStep::AfterFirstLine:
      // An indented first line stands right of the paragraph's edge.
      return lower.left <= upper.left + slack && upper.left - lower.left <= 4 * upper.size;
    case WrapStep::UnderItem:
    case WrapStep::NextColumn:
      return true;
  }
  return false;
}

}  // namespace morvath
