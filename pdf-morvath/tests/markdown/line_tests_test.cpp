#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "markdown/line_tests.h"

namespace morvath::markdown {
namespace {

using Cases = std::vector<std::pair<std::string, bool>>;

void expect_all(bool (*test)(std::string_view), const Cases& cases) {
  for (const auto& [text, expected] : cases) EXPECT_EQ(test(text), expected) << '"' << text << '"';
}

TEST(LineTests, CaptionLines) {
  expect_all(is_caption_line, {
                                  {"Figure 3: Revenue", true},
                                  {"FIGURE 3", true},
                                  {"figure (a)", true},
                                  {"Table #2", true},
                                  {"Table  4", true},
                                  {"Fig 2", true},
                                  {"Gráfico 1", true},
                                  {"SOURCE: IMF", true},
                                  {"  Source: IMF  ", true},
                                  {"fIgUrE 7", true},
                                  {"TABLE (b)", true},
                                  {"Image processing is hard", true},
                                  {"Figure: Revenue", false},
                                  {"Figure", false},
                                  {"Table of contents", false},
                                  {"Tables 3", false},
                                  {"NOTE: x", false},
                                  {"Sources: x", false},
                                  {"Sourc\u00E9: x", false},
                                  {"SOURCE", false},
                                  {"\u00C9FIGURE 1", false},
                                  {"", false},
                              });
}

TEST(LineTests, BulletsAndListMarks) {
  expect_all(starts_with_bullet, {
                                     {"\u25CB item", true},
                                     {"   - item", true},
                                     {"\u2022item", false},
                                     {"-item", false},
                                 });
  expect_all(is_list_item, {
                               {"1. Intro", true},
                               {"12) x", true},
                               {"1234. x", true},
                               {"3.14 is pi", true},
                               {"a) x", true},
                               {"B. x", true},
                               {"e.g. x", true},
                               {"(a) x", true},
                               {"(1) x", true},
                               {".5 mm", true},
                               {"\u2022 point", true},
                               {"12345. x", false},
                               {"2024 was", false},
                               {"(iv) x", false},
                               {"5", false},
                               {"a", false},
                               {"", false},
                           });
}

// A list's next mark: the number or letter after, closed alike, or the same
// bullet. Years are no items' numbers.
TEST(LineTests, MarksThatFollow) {
  const struct {
    const char* first;
    const char* second;
    bool follows;
  } cases[] = {
      {"1. Open the box", "2. Take it out", true},   {"2) the name", "3) the weight", true},
      {"a) keep it", "b) build anew", true},          {"C. Third", "D. Fourth", true},
      {"  9. ninth", "10. tenth", true},              {"\u2022 apples", "\u2022 pears", true},
      {"1. Open the box", "3. Close it", false},      {"1. Open the box", "2) the name", false},
      {"a) keep it", "B) build anew", false},         {"1917. Sentence 18", "1918. Sentence 19", false},
      {"15. the report", "2003. As loose", false},    {"1.5 litres", "2.5 litres", false},
      {"\u2022 apples", "- pears", false},            {"", "1. Open", false},
      {"1. Open the box", "2.", true},               {"1.\tOpen the box", "2.\tTake it out", true},
  };
  for (const auto& c : cases) EXPECT_EQ(mark_follows(c.first, c.second), c.follows) << c.first << " | " << c.second;
}

TEST(LineTests, SentenceEnds) {
  expect_all(ends_sentence, {
                                {"the coalition grew.", true},
                                {"as follows:", true},
                                {"first item;", true},
                                {"he said.\u201D", true},
                                {"(see the notes.)", true},
                                {"what then?  ", true},
                                {"and so on\u2026", true},
                                {"formed in", false},
                                {"pp. 214\u2013", false},
                                {"(1812-", false},
                                {"(see below)", false},
                                {"the figure for", false},
                                {"", false},
                            });
}

TEST(LineTests, ContentsEntries) {
  expect_all(is_toc_entry, {
                               {"Introduction ........ 5", true},
                               {"Chapter 2.......123", true},
                               {"..... 7", true},
                               {"Introduction . . . 5", false},
                               {"Total.... 12345", false},
                               {"Intro \u2026\u2026 5", false},
                               {"12", false},
                               {"", false},
                           });
}

TEST(LineTests, BodyText) {
  expect_all(looks_like_body_text, {
                                       {"continued from", true},
                                       {"(1) x = 2y", true},
                                       {"(12) 3", true},
                                       {"(2) 15", false},
                                       {"(3) Where:", true},
                                       {"where the constant (3) is:", true},
                                       {"the sum.", true},
                                       {"The sum equals.", false},
                                       {"Introduction", false},
                                       {"Results and Discussion", false},
                                       {"The value of x equals", true},
                                       {"1.2 The value equals", false},
                                       {"3) the value equals", false},
                                       {"IV. The value equals", false},
                                       // Stop words aside, capitalised words make a title.
                                       {"The Value of the Sum Equals", false},
                                       {"The Value of the sum Equals", true},
                                       {"The INTO 42 Equals", false},
                                       {"The Anomalousness Equals", false},
                                       {"The \u00C9volution Equals", false},
                                       {"The \u00E9volution Equals", true},
                                       {"The Value o\u0301f Equals", false},
                                       {"", false},
                                   });
}

TEST(LineTests, RomanNumerals) {
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"XIV", 14}, {"IIV", 5}, {"C", 100}, {"IV", 4}, {"iv", std::nullopt}, {"M", std::nullopt},
      {"D", std::nullopt}, {"", std::nullopt}, {"XXXXXXXXX", std::nullopt}, {"IIIIIIII", 8},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_roman_numeral(text), expected) << text;
}

}  // namespace
}  // namespace morvath::markdown
