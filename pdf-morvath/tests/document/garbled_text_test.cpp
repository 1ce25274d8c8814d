/*
 * Tests the text-quality heuristics by building inputs of known character counts and checking each
 * verdict at its boundary. The cases cover a symbol-heavy check, a garbled-text check over C1
 * controls and Latin-1 signs, and a check for dollar signs standing in for letters. A
 * `LetterStats` record filled by `count_letter_stats` feeds the substitution verdict and two
 * similarity scores. A reversed alphabet gives text with English's letter frequencies moved onto
 * other letters: it must fail the English letter profile yet keep the same rank profile.
 */
#include "document/garbled_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvath {
namespace {

// Returns an empty string for n <= 0.
std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// The alphabet reversed keeps English's letter spread but moves it to other
// letters, and turns most vowels into consonants.
std::string reversed_alphabet(std::string text) {
  for (char& ch : text) {
    // A lowercase letter maps to another lowercase letter, so the uppercase test on the next line
    // never maps a character twice. For example, 'a' becomes 'z', and 'm' becomes 'n'.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>('z' - (ch - 'a'));
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>('Z' - (ch - 'A'));
  }
  return text;
}

// About 230 characters, so three repeats give well over 200 letters, while its first 150
// characters give fewer.
constexpr std::string_view english =
    "The committee met on Thursday to review the annual report and the budget for the coming year. "
    "Several members raised questions about the rising cost of maintenance, and the chair promised a "
    "detailed answer before the next meeting. ";

// Starts from an empty record on each call, unlike the accumulating calls in `CountLetterStats`.
LetterStats stats_of(std::string_view text) {
  LetterStats stats;
  count_letter_stats(stats, text);
  return stats;
}

// The boundary cases show that symbols must outnumber letters and digits: 24 against 26 is heavy,
// 25 against 25 is not. At least 50 characters must be counted, since 20 letters against 29
// symbols, only 49 in all, is not heavy. Dot leaders in a contents line and long underscore or
// middle-dot runs do not tip the verdict.
TEST(SymbolHeavyText, CountsAlphanumericsAgainstSymbols) {
  struct Case {
    const char* name;
    std::string text;
    bool expected;
  } cases[] = {
      {"25 letters, 25 symbols", repeat("a", 25) + repeat("@!", 12) + "@", false},
      {"24 letters, 26 symbols", repeat("a", 24) + repeat("@!", 13), true},
      {"20 letters, 29 symbols: 49 counted", repeat("a", 20) + repeat("@!", 14) + "@", false},
      {"contents line with a dot leader",
       "Introduction" + repeat(".", 80) + "1\nMethods" + repeat(".", 80) + "12", false},
      {"dot pairs count as symbols", repeat("..a", 20), true},
      {"long underscore and middle-dot runs skipped",
       repeat("a", 10) + repeat("_", 60) + repeat("\xC2\xB7", 60), false},
      {"ignored characters", repeat("# * - | ", 20) + repeat("a", 10) + repeat("@", 11), false},
      {"digits and other scripts are alphanumeric", repeat("7\xD0\xB4", 12) + repeat("@", 26), true},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(symbol_heavy_text(c.text), c.expected) << c.name;
}

TEST(TextLooksGarbled, ControlsAndLatin1Shares) {
  // `c1` is U+0085 and `c1a` is U+0081, both in the C1 range. Only `c1a` is counted as a control.
  const std::string c1 = "\xC2\x85";   // NEL, white space
  const std::string c1a = "\xC2\x81";
  const std::string e_acute = "\xC3\xA9";
  // é in UTF-8 read back as Latin-1: a letter and a sign.
  const std::string misread_e = "\xC3\x83\xC2\xA9";
  const std::string french_letters =
      "\xC3\xA0 \xC3\x80 \xC3\xA2 \xC3\x82 \xC3\xA4 \xC3\x84 \xC3\xA7 \xC3\x87 \xC3\xA9 \xC3\x89 "
      "\xC3\xA8 \xC3\x88 \xC3\xAA \xC3\x8A \xC3\xAB \xC3\x8B \xC3\xAE \xC3\x8E \xC3\xAF \xC3\x8F "
      "\xC3\xB4 \xC3\x94 \xC3\xB9 \xC3\x99 \xC3\xBB \xC3\x9B \xC3\xBC \xC3\x9C";
  struct Case {
    const char* name;
    std::string text;
    bool expected;
  } cases[] = {
      {"four characters", c1a + c1a + "\xC3\xA9\xC3\xA9", false},
      {"40 with two C1 controls", repeat("a", 38) + c1a + c1a, true},
      {"41 with two C1 controls", repeat("a", 39) + c1a + c1a, false},
      {"NEL is white space, not a control", repeat("a", 10) + c1 + c1 + c1a, false},
      {"8 Latin-1 and 6 ASCII letters of 20", repeat(misread_e, 4) + "abcdef" + "123456", true},
      {"8 Latin-1 and 7 ASCII letters of 20", repeat(misread_e, 4) + "abcdefg" + "12345", false},
      {"white space is not counted", repeat(misread_e + " ", 4) + "abc def 123456", true},
      {"middle dot is not Latin-1 here", repeat("\xC2\xB7", 8) + "abcdef" + "123456", false},
      {"under 20 characters", repeat(misread_e, 5) + "abc", false},
      {"accented letters alone", french_letters, false},
      {"8 accented letters and 6 ASCII letters of 20", repeat(e_acute, 8) + "abcdef" + "123456", false},
      {"accented letters and one Latin-1 sign", french_letters + " \xC2\xA4", true},
      {"symbol-heavy text is garbled", repeat("@!", 30), true},
      {"plain English", std::string(english), false},
  };
  for (const auto& c : cases) EXPECT_EQ(text_looks_garbled(c.text), c.expected) << c.name;
}

// Eleven dollar signs are the fewest judged. Of 11, six between letters are enough and five are
// not, while 21 between letters count even among 100 other dollars. In the last case all 11
// dollars sit at the first byte, the last byte or before a digit, so none counts.
TEST(DollarSubstitution, DollarsBetweenLetters) {
  struct Case {
    const char* name;
    std::string text;
    bool expected;
  } cases[] = {
      {"price list", repeat("$12.50 ", 30), false},
      {"11 of 11 between letters", repeat("a$b ", 11), true},
      {"10 dollars only", repeat("a$b ", 10), false},
      {"5 of 11 between letters", repeat("a$b ", 5) + repeat("$1 ", 6), false},
      {"6 of 11 between letters", repeat("a$b ", 6) + repeat("$1 ", 5), true},
      {"21 between letters among many", repeat("a$b ", 21) + repeat("$1 ", 100), true},
      {"first and last bytes never count", "$b " + repeat("$1 ", 9) + "a$", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dollar_substitution(c.text), c.expected) << c.name;
}

// Only ASCII letters fill `letters` and `letter_counts`, indexed from 'a'. A pair needs two
// adjacent letters, and a case change counts only lower to upper, as in "aB" but not "Ab".
TEST(CountLetterStats, PairsCaseChangesAndScripts) {
  const LetterStats ab = stats_of("aB");
  EXPECT_EQ(ab.letters, 2u);
  EXPECT_EQ(ab.letter_pairs, 1u);
  EXPECT_EQ(ab.case_changes, 1u);
  EXPECT_EQ(ab.letter_counts[0], 1u);
  EXPECT_EQ(ab.letter_counts[1], 1u);

  const LetterStats spaced = stats_of("a b");
  EXPECT_EQ(spaced.letter_pairs, 0u);

  const LetterStats upper_first = stats_of("Ab");
  EXPECT_EQ(upper_first.case_changes, 0u);

  // é and U+1E00 count as extended Latin, while д and ª count as other scripts. None of the four
  // counts as a letter, so only 'y' does.
  const LetterStats scripts = stats_of("\xC3\xA9\xD0\xB4\xC2\xAA\xE1\xB8\x80" "1y");
  EXPECT_EQ(scripts.latin_extended, 2u);  // U+00E9, U+1E00
  EXPECT_EQ(scripts.other_script, 2u);    // U+0434, U+00AA
  EXPECT_EQ(scripts.vowels, 0u);          // y is no vowel
  EXPECT_EQ(scripts.letters, 1u);

  // A call starts without a previous letter; records accumulate.
  LetterStats both;
  count_letter_stats(both, "a");
  count_letter_stats(both, "B");
  EXPECT_EQ(both.letter_pairs, 0u);
  EXPECT_EQ(both.letters, 2u);
  // A letter after a non-letter opens no pair.
  EXPECT_EQ(stats_of("a\xC3\xA9" "b").letter_pairs, 0u);
}

// Fewer than 200 letters gives no verdict. For example, "t" plus 99 repeats of "tH " gives 199
// letters and is cleared, while 100 repeats give 200 letters and 100 case-changing pairs. 2000
// Cyrillic letters appended outweigh the reversed English.
TEST(LettersLookSubstituted, Verdicts) {
  struct Case {
    const char* name;
    std::string text;
    bool expected;
  } cases[] = {
      {"English prose stops at the vowel share", repeat(english, 3), false},
      {"the same with the alphabet reversed", reversed_alphabet(repeat(english, 3)), true},
      {"reversed but under 200 letters", reversed_alphabet(std::string(english.substr(0, 150))), false},
      {"199 letters alternating case", "t" + repeat("tH ", 99), false},
      {"case changes in at least 100 pairs", repeat("tH ", 100), true},
      {"case changes with only 49 pairs", repeat("tH ", 49) + repeat("t ", 102), false},
      {"other scripts outweigh", reversed_alphabet(repeat(english, 3)) + repeat("\xD0\xB4", 2000), false},
  };
  for (const auto& c : cases) EXPECT_EQ(letters_look_substituted(stats_of(c.text)), c.expected) << c.name;
}

// An empty record scores 1.0 on both measures. The reversed alphabet only permutes the letter
// counts, so the rank profile matches the plain prose to within 1e-12.
TEST(LetterSimilarity, EmptyRecordAndEnglishProfile) {
  const LetterStats empty;
  EXPECT_EQ(english_letter_similarity(empty), 1.0);
  EXPECT_EQ(rank_profile_similarity(empty), 1.0);

  const LetterStats prose = stats_of(repeat(english, 3));
  EXPECT_GT(english_letter_similarity(prose), 0.85);
  const LetterStats shifted = stats_of(reversed_alphabet(repeat(english, 3)));
  EXPECT_LT(english_letter_similarity(shifted), 0.6);
  EXPECT_GE(rank_profile_similarity(shifted), 0.9);
  EXPECT_NEAR(rank_profile_similarity(shifted), rank_profile_similarity(prose), 1e-12);
}

}  // namespace
}  // namespace morvath
