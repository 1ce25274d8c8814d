#include "fonts/plausibility_score.h"

#include <gtest/gtest.h>

#include <string>

namespace morvath {
namespace {

TEST(EnglishPlausibilityScore, CountsSpacesLettersDigitsFunctionWordsAndBad) {
  struct Case {
    std::string text;
    std::int32_t score;
  } cases[] = {
      {"", 0},
      {"the cat", 2 + 6 + 10},
      {"Hi", 2},
      {"abcdefghijklmnop", 16 - 15},          // 16 letters, no function word
      {"abcdefghijklmno", 15},                // 15 letters: no penalty
      {"abcdefghijklmno a", 16 + 2 + 10},     // a function word lifts it
      {"a-b", 2 + 10 - 2},                    // only the first word counts
      {"\xC3\x94te", 2 - 2},                  // the accented letter is bad and splits
      {"THE", 3 + 10},                        // lowered before matching
      {"these", 5},                           // longer than four letters
      {"thesis that", 10 + 2 + 10},
      {"that's", 5 + 10 - 2},
      {"ab1the", 5 + 1 + 10},                 // a digit ends a word
      {"a\tb", 2 + 10 - 6},                   // controls cost 3
      {"\n\r", -12},
      {"\x7F\xC2\x85\xC2\x9F", -18},          // U+007F, U+0085, U+009F
      {"\xEF\xBF\xBD", -6},                   // U+FFFD
      {"\xC2\xA0", -2},                       // no-break space
      {"..", -4},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2},        // CJK ideographs count as letters
      {"\xE3\x81\x82\xE3\x82\xA2\xEF\xA4\x80", 3},  // hiragana, katakana, compatibility ideograph
      {"\xE3\x90\x80", 1},                    // extension A
      {"a\xE6\x97\xA5", 1 + 1 + 10},          // and end the current word
      {"of to in is on as by be at or it", 22 + 10 * 2 + 11 * 10},
      {"and for are not our with from this", 27 + 7 * 2 + 8 * 10},
  };
  for (const auto& c : cases) EXPECT_EQ(english_plausibility_score(c.text), c.score) << c.text;
}

TEST(EnglishPlausibilityScore, InvalidUtf8ReadsAsReplacement) {
  EXPECT_EQ(english_plausibility_score("\xFF"), -6);
}

}  // namespace
}  // namespace morvath
