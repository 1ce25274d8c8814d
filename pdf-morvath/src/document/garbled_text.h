#pragma once
// Tests that recognise extracted text as garbage even when every glyph was
// decoded: runs of symbols, control characters, Latin-1 accents, dollar signs
// between letters, or letters with the right rhythm but the wrong identities.
// Texts are UTF-8; the caller decides what follows from a verdict.

#include <array>
#include <cstdint>
#include <string_view>

namespace morvath {

// Accumulates over any number of texts.
struct LetterStats {
  // a to z, both cases together.
  std::array<std::uint32_t, 26> letter_counts{};
  std::uint64_t letters = 0;
  // a, e, i, o, u in either case; y is no vowel.
  std::uint64_t vowels = 0;
  // Alphabetic in U+00C0..U+024F or U+1E00..U+1EFF.
  std::uint64_t latin_extended = 0;
  // Alphabetic from U+00AA up outside those ranges.
  std::uint64_t other_script = 0;
  // ASCII letters directly after an ASCII letter.
  std::uint64_t letter_pairs = 0;
  // Uppercase ASCII letters directly after a lowercase one.
  std::uint64_t case_changes = 0;
};

bool symbol_heavy_text(std::string_view text);
bool text_looks_garbled(std::string_view text);
// Looks at bytes: many "$" sitting between letters.
bool dollar_substitution(std::string_view bytes);

void count_letter_stats(LetterStats& stats, std::string_view text);
bool letters_look_substituted(const LetterStats& stats);
// Cosine similarity of the letter frequencies with English's.
double english_letter_similarity(const LetterStats& stats);
// The same over both frequency lists sorted largest first: high for a
// language's letter spread even when the letters are swapped around.
double rank_profile_similarity(const LetterStats& stats);

}  // namespace morvath
