#include "document/garbled_text.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

// Percent, a to z.
constexpr std::array<double, 26> english_frequencies = {
    8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.15, 0.8, 4.0, 2.4,
    6.7, 7.5, 1.9, 0.1, 6.0, 6.3, 9.1, 2.8, 1.0, 2.4, 0.15, 2.0, 0.07};
constexpr double english_norm = 25.621668563932367;

bool is_dot_leader_char(char32_t c) { return c == U'.' || c == U'_' || c == 0xB7; }
bool is_ignored_in_symbol_count(char32_t c) {
  return kolvex::is_white_space(c) || c == U'#' || c == U'*' || c == U'-' || c == U'|';
}
bool is_ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool is_ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool is_latin_extended(char32_t c) { return (c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF); }

std::array<double, 26> letter_frequencies(const LetterStats& stats) {
  std::array<double, 26> f{};
  for (std::size_t i = 0; i < 26; ++i)
    f[i] = static_cast<double>(stats.letter_counts[i]) / static_cast<double>(stats.letters);
  return f;
}

double norm(const std::array<double, 26>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum);
}

}  // namespace

bool symbol_heavy_text(std::string_view text) {
  std::uint64_t alnum = 0, symbols = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    std::uint64_t run = 1;
    while (pos < text.size()) {
      std::size_t next = pos;
      if (kolvex::next_utf8_char(text, next) != c) break;
      pos = next;
      ++run;
    }
    if (run > 2 && is_dot_leader_char(c)) continue;
    if (is_ignored_in_symbol_count(c)) continue;
    (kolvex::is_alphanumeric(c) ? alnum : symbols) += run;
  }
  return alnum + symbols >= 50 && symbols > alnum;
}

bool text_looks_garbled(std::string_view text) {
  if (symbol_heavy_text(text)) return true;
  std::uint64_t n = 0, c1 = 0, latin1 = 0, latin1_symbols = 0, ascii_letters = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (kolvex::is_ascii_letter(c)) ++ascii_letters;
    if (kolvex::is_white_space(c)) continue;
    ++n;
    if (c >= 0x80 && c <= 0x9F) ++c1;
    if (c >= 0xA0 && c <= 0xFF && c != 0xB7) {
      ++latin1;
      if (!kolvex::is_alphabetic(c)) ++latin1_symbols;
    }
  }
  if (n < 5) return false;
  if (c1 >= 2 && 20 * c1 >= n) return true;
  if (n < 20) return false;
  // Misread bytes spread over the whole Latin-1 block, its signs included;
  // accented letters alone are what accented text is made of.
  return 5 * latin1 >= 2 * n && 3 * ascii_letters < n && latin1_symbols != 0;
}

bool dollar_substitution(std::string_view bytes) {
  const auto d = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '$'));
  if (d < 11) return false;
  std::uint64_t between = 0;
  for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '$' && kolvex::is_ascii_letter(static_cast<unsigned char>(bytes[i - 1])) &&
        kolvex::is_ascii_letter(static_cast<unsigned char>(bytes[i + 1])))
      ++between;
  return d < 2 * between || between > 20;
}

void count_letter_stats(LetterStats& stats, std::string_view text) {
  char32_t previous = 0;  // 0: no previous letter
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (kolvex::is_ascii_letter(c)) {
      const char32_t lower = is_ascii_upper(c) ? c + 32 : c;
      ++stats.letter_counts[lower - U'a'];
      ++stats.letters;
      if (lower == U'a' || lower == U'e' || lower == U'i' || lower == U'o' || lower == U'u') ++stats.vowels;
      if (previous != 0) {
        ++stats.letter_pairs;
        if (is_ascii_upper(c) && is_ascii_lower(previous)) ++stats.case_changes;
      }
      previous = c;
      continue;
    }
    previous = 0;
    if (c >= 0xAA && kolvex::is_alphabetic(c)) ++(is_latin_extended(c) ? stats.latin_extended : stats.other_script);
  }
}

bool letters_look_substituted(const LetterStats& stats) {
  if (stats.letters < 200) return false;
  if (stats.other_script > stats.letters + stats.latin_extended) return false;
  if (static_cast<double>(stats.vowels) / static_cast<double>(stats.letters) > 0.3) return false;
  const bool substituted = english_letter_similarity(stats) < 0.6 && rank_profile_similarity(stats) >= 0.9;
  if (stats.letter_pairs <= 99) return substituted;
  return substituted || static_cast<double>(stats.case_changes) >= 0.1 * static_cast<double>(stats.letter_pairs);
}

double english_letter_similarity(const LetterStats& stats) {
  if (stats.letters == 0) return 1.0;
  const auto f = letter_frequencies(stats);
  double dot = 0;
  for (std::size_t i = 0; i < 26; ++i) dot += f[i] * english_frequencies[i];
  return dot / (norm(f) * english_norm);
}

double rank_profile_similarity(const LetterStats& stats) {
  if (stats.letters == 0) return 1.0;
  auto f = letter_frequencies(stats);
  auto e = english_frequencies;
  std::sort(f.begin(), f.end(), std::greater<>());
  std::sort(e.begin(), e.end(), std::greater<>());
  double dot = 0;
  for (std::size_t i = 0; i < 26; ++i) dot += f[i] * e[i];
  return dot / (norm(f) * norm(e));
}

}  // namespace morvath
