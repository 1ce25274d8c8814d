#include "content/first_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvath::content {
namespace {

// Every code 500 units wide but code 12, a two-letter glyph of 900; size 10.
FontMetrics metrics(bool composite) {
  FontMetrics m;
  m.default_width = 500;
  m.widths.insert_or_assign(12, 900);
  m.composite = composite;
  return m;
}

TEST(FirstWordMeter, MeasuresTheWordWhereCodesPairWithCharacters) {
  struct Shown {
    std::string bytes, text;
    float advance = 0;  // of a string; of a move when the texts are empty
    bool word_break = false;
  };
  struct Case {
    const char* name;
    std::vector<Shown> shown;
    float expected;  // negative: not measured
    bool composite = false;
  } cases[] = {
      {"one word is the whole string", {{"Hello", "Hello", 25}}, 25},
      {"a word before a space", {{"ab cd", "ab cd", 25}}, 10},
      {"blanks before the word are left out", {{" Hel", " Hel", 20}, {"lo", "lo", 10}}, 25},
      {"the word runs on over a small move", {{"Hel", "Hel", 15}, {"", "", 0.5F}, {"lo wor", "lo wor", 30}}, 25.5F},
      {"a word gap ends it", {{"Hel", "Hel", 15}, {"", "", 3, true}, {"lo", "lo", 10}}, 15},
      // Code 12 reads as "fi": after the word the codes and the characters
      // part, and the word is measured all the same.
      {"a two-letter code after the word", {{"ab \x0Cnd", "ab find", 34}}, 10},
      {"a two-letter code in the word", {{"a\x0C x", "afi x", 24}}, -1},
      {"a one-letter ligature in the word", {{"a\x0C x", "a\xEF\xAC\x81 x", 24}}, 14},
      {"two-byte codes", {{std::string("\0a\0b\0 \0c", 8), "ab c", 20}}, 10, true},
      {"white space only: no word", {{"  ", "  ", 10}}, -1},
  };
  for (const Case& c : cases) {
    const FontMetrics m = metrics(c.composite);
    FirstWordMeter meter(m, nullptr, 10, 0, 0);
    for (const Shown& s : c.shown) {
      if (s.bytes.empty())
        meter.add_move(s.advance, s.word_break);
      else
        meter.add_string(s.bytes, s.text, s.advance);
    }
    const auto advance = meter.advance();
    if (c.expected < 0) {
      EXPECT_FALSE(advance.has_value()) << c.name;
    } else {
      ASSERT_TRUE(advance.has_value()) << c.name;
      EXPECT_FLOAT_EQ(*advance, c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace morvath::content
