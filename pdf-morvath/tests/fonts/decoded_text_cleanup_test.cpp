#include "fonts/decoded_text_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/text/utf8.h"

namespace morvath {
namespace {

std::string utf8(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) kolvex::append_utf8(out, c);
  return out;
}

// Presentation forms and the letters NFKC gives for them.
constexpr char32_t alef_isolated = 0xFE8D, alef = 0x0627;
constexpr char32_t seen_initial = 0xFEB3, seen = 0x0633;
constexpr char32_t meem_isolated = 0xFEE1, meem = 0x0645;

TEST(CleanDecodedText, ControlsInvisiblesLigaturesSpaces) {
  struct Case {
    const char* name;
    std::u32string in;
    std::u32string out;
  } cases[] = {
      {"empty", U"", U""},
      {"form feed goes, tab becomes a space", U"a\fb\tc", U"ab c"},
      {"C0 controls go, LF and CR become spaces", {0x00, U'a', 0x01, U'\n', U'\r', 0x1F}, U"a  "},
      {"DEL and C1 stay", U"\u007F\u0085\u009F", U"\u007F\u0085\u009F"},
      {"invisible characters", U"a\u200Bb\u200Cc\u200Dd\u00ADe\u2060f\uFEFFg", U"abcdefg"},
      {"ligatures", U"\uFB00\uFB01\uFB02\uFB03\uFB04\uFB05\uFB06", U"fffiflffifflstst"},
      {"typographic spaces", U"a\u2000b\u2003c\u200Ad", U"a b c d"},
      {"no normalisation without Arabic forms", U"\u00BD\u00A0\u2460\uFB01", U"\u00BD\u00A0\u2460fi"},
      {"thin space becomes a space, zero-width space goes", U"\u2009\u200B", U" "},
      {"letters beyond stay", U"\u00E9\u4E2D\U0001F600", U"\u00E9\u4E2D\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_decoded_text(utf8(c.in)), utf8(c.out)) << c.name;
}

TEST(CleanDecodedText, ArabicPresentationFormsNormalisedAndReordered) {
  struct Case {
    const char* name;
    std::u32string in;
    std::u32string out;
  } cases[] = {
      {"no Latin: reversed whole", {alef_isolated, seen_initial, U' ', meem_isolated}, {meem, U' ', seen, alef}},
      {"Latin runs keep order, runs swap",
       std::u32string{alef_isolated, seen_initial} + U" PDF 2.0 " + meem_isolated,
       std::u32string{meem, U' '} + U"2.0 PDF " + std::u32string{seen, alef}},
      {"hyphen after Arabic and before space is reversed; after a digit it stays",
       std::u32string{alef_isolated} + U"- 5- " + seen_initial, std::u32string{seen, U' '} + U"5- -" + alef},
      {"punctuation before a letter joins it", std::u32string{alef_isolated} + U" (x)",
       std::u32string{U"(x) "} + alef},
      {"NFKC also turns a no-break space into a space and spells out ligatures",
       {alef_isolated, 0x00A0, seen_initial, 0x00A0, 0xFB01}, std::u32string{U"fi "} + seen + U' ' + alef},
      {"controls go before", {alef_isolated, 0x0C, seen_initial}, {seen, alef}},
      {"lam-alef ligature splits into two letters", {0xFEFB}, {0x0627, 0x0644}},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_decoded_text(utf8(c.in)), utf8(c.out)) << c.name;
}

// Handing the text over gives what reading it gives, clean or not.
TEST(CleanDecodedText, HandedOverTextCleansAlike) {
  const std::string cases[] = {
      "",
      "plain words",
      "tab\tand\nline",
      "bell\x07 gone",
      utf8(U"soft\u00ADhyphen and \uFB01ne"),
      utf8(U"em\u2003space"),
      utf8(std::u32string{alef_isolated, U' ', seen_initial}),
      "\xC3\x28 stray byte",
      // Other scripts pass whole unless a changed character is among them.
      utf8(U"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 \u2014 \u00E9t\u00E9"),
      utf8(U"\u041F\u0440\u0438\u200B\u0432\u0435\u0442"),
      utf8(U"\u0434\u0430\u2060"),
      utf8(U"\u200F\u0434\u0430\u2009"),
      utf8(U"\u0434\u00AD\u0430"),
      "\xD0\x94\xE2\x80",
      "\xD0\x94\xC2",
      // Long texts are tested eight bytes at a time: a control, DEL or a
      // high byte at each place of a word, and at the boundaries of the range.
      std::string(16, 'a') + "\x7F" + std::string(16, ' '),
      std::string(13, 'a') + "\x1F" + std::string(9, '~'),
      std::string(8, ' ') + "\x80",
      std::string(24, '\x20') + "\x19",
      "\x01" + std::string(31, 'z'),
      std::string(9, 'q') + "\x00" + std::string(6, 'q'),
      std::string(40, 'w') + "\t" + std::string(40, 'w'),
  };
  for (const std::string& text : cases) {
    std::string handed = text;
    EXPECT_EQ(clean_decoded_text(std::move(handed)), clean_decoded_text(std::string_view(text))) << text;
  }
  // A control at every place of a long text.
  for (std::size_t at = 0; at < 24; ++at) {
    std::string text(24, 'k');
    text[at] = '\x02';
    std::string handed = text;
    EXPECT_EQ(clean_decoded_text(std::move(handed)), std::string(23, 'k')) << at;
  }
}

TEST(CleanDecodedText, VulgarFractionDecomposedOnlyBesideArabic) {
  EXPECT_EQ(clean_decoded_text(utf8(U"\u00BD")), utf8(U"\u00BD"));
  // NFKC gives 1 U+2044 2; the fraction slash is no ASCII punctuation, so
  // the digits form two Latin runs around it and the runs swap.
  EXPECT_EQ(clean_decoded_text(utf8(std::u32string{alef_isolated, U' ', 0x00BD})),
            utf8(std::u32string{U'2', 0x2044, U'1', U' ', alef}));
}

}  // namespace
}  // namespace morvath
