#include "extract/rule_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "extract/layout_items.h"

namespace morvath {
namespace {

TextItem word(std::string text, float x, float y, float width, float size = 10) {
  return testing::text_item(std::move(text), x, y, width, size);
}

StrokedSegment stroke(float x1, float y1, float x2, float y2, float width = 0.5f) {
  return {x1, y1, x2, y2, width, 1};
}

PdfRect box(float x, float y, float w, float h) { return {x, y, w, h, 1}; }

struct Marks {
  std::vector<bool> under;
  std::vector<bool> strike;
};

Marks run(std::vector<TextItem> items, std::vector<StrokedSegment> segments, std::vector<PdfRect> boxes = {}) {
  mark_rule_decorations(items, segments, boxes, 1);
  Marks m;
  for (const TextItem& it : items) {
    m.under.push_back(it.is_underlined);
    m.strike.push_back(it.is_strikethrough);
  }
  return m;
}

TEST(RuleMarks, ThinStrokeUnderAWordUnderlinesIt) {
  const Marks m = run({word("Hello", 100, 500, 30)}, {stroke(100, 498.5f, 130, 498.5f)});
  EXPECT_TRUE(m.under[0]);
  EXPECT_FALSE(m.strike[0]);
}

TEST(RuleMarks, StrokeThroughTheMiddleStrikesInstead) {
  const Marks m = run({word("Hello", 100, 500, 30)}, {stroke(100, 503, 130, 503)});
  EXPECT_TRUE(m.strike[0]);
  EXPECT_FALSE(m.under[0]);
}

TEST(RuleMarks, ThinFilledBoxWorksLikeAStroke) {
  const Marks m = run({word("Hello", 100, 500, 30)}, {}, {box(100, 498, 30, 0.8f)});
  EXPECT_TRUE(m.under[0]);
}

TEST(RuleMarks, ThickStrokesAndNothingDrawnMarkNothing) {
  EXPECT_FALSE(run({word("Hello", 100, 500, 30)}, {stroke(100, 498.5f, 130, 498.5f, 3)}).under[0]);
  EXPECT_FALSE(run({word("Hello", 100, 500, 30)}, {}).under[0]);
  // Other pages' rules are not this page's.
  std::vector<StrokedSegment> other{stroke(100, 498.5f, 130, 498.5f)};
  other[0].page = 2;
  EXPECT_FALSE(run({word("Hello", 100, 500, 30)}, other).under[0]);
}

TEST(RuleMarks, BulletIsNotStruck) {
  const Marks m = run({word("\u2022", 100, 500, 5), word("-", 200, 500, 5)},
                      {stroke(99, 503, 106, 503), stroke(199, 503, 206, 503)});
  EXPECT_FALSE(m.strike[0]);
  EXPECT_FALSE(m.strike[1]);
}

TEST(RuleMarks, FootnoteDigitAfterAStruckWordIsStruckWithIt) {
  // Digit at 0.6 of the size, 0.1 of the size after the word, under the rule.
  std::vector<TextItem> items{word("Word", 100, 500, 30), word("1", 131, 504, 3.6f, 6), word("4", 300, 504, 3.6f, 6)};
  Marks m = run(items, {stroke(100, 503, 135, 503)});
  EXPECT_TRUE(m.strike[0]);
  EXPECT_TRUE(m.strike[1]);
  EXPECT_FALSE(m.strike[2]);

  items[0].text = "2024";
  m = run(items, {stroke(100, 503, 135, 503)});
  EXPECT_TRUE(m.strike[0]);
  EXPECT_FALSE(m.strike[1]);
}

TEST(RuleMarks, SuperscriptSearchFollowsTheRow) {
  const std::vector<TextItem> items{word("x", 0, 0, 1), word("Word", 100, 500, 30), word("1", 131, 504, 3.6f, 6)};
  const HorizontalRule rule{100, 135, 503};
  EXPECT_EQ(find_superscript_digits(items, {1}, rule), (std::vector<std::size_t>{2}));
  EXPECT_TRUE(find_superscript_digits(items, {2}, rule).empty());  // no word before the digit
  EXPECT_TRUE(find_superscript_digits(items, {1}, HorizontalRule{100, 130.5f, 503}).empty());  // not under the rule
}

TEST(RuleMarks, DashedRowIsDropped) {
  // Three dashes at one height, 15 apart, under words they would underline.
  const std::vector<TextItem> items{word("aa", 100, 500, 20), word("bb", 135, 500, 20), word("cc", 170, 500, 20)};
  const Marks m = run(items, {stroke(100, 498.5f, 120, 498.5f), stroke(135, 498.5f, 155, 498.5f),
                              stroke(170, 498.5f, 190, 498.5f)});
  EXPECT_EQ(m.under, (std::vector<bool>{false, false, false}));
}

TEST(RuleMarks, StackOfSimilarRulesIsDroppedButAnUnderlineInItIsKept) {
  // Three similar rules at three heights with no text: a form. A fourth,
  // lower one underlines a word cleanly and stays.
  const std::vector<TextItem> items{word("Signature", 100, 400, 60), word("Name", 100, 600, 60)};
  const std::vector<StrokedSegment> rules{stroke(100, 700, 160, 700), stroke(100, 650, 160, 650),
                                          stroke(100, 603, 160, 603), stroke(100, 398.5f, 160, 398.5f)};
  const Marks m = run(items, rules);
  EXPECT_TRUE(m.under[0]);
  // The rule through "Name" would strike it if it were a decoration.
  EXPECT_FALSE(m.strike[1]);

  // In a table cell, or meeting a vertical border, the underline goes too.
  std::vector<StrokedSegment> bordered = rules;
  bordered.push_back(stroke(160, 390, 160, 420));
  EXPECT_FALSE(run(items, bordered).under[0]);
  const std::vector<PdfRect> cells{box(95, 390, 70, 20), box(95, 410, 70, 20)};
  EXPECT_FALSE(run(items, rules, cells).under[0]);
  // A lone box is not a table.
  EXPECT_TRUE(run(items, rules, {box(95, 390, 70, 20)}).under[0]);
}

TEST(RuleMarks, OneOrTwoCandidatesAreNotFiltered) {
  // A table's top and bottom borders: the text right above one is underlined.
  const std::vector<TextItem> items{word("Cell", 100, 500, 20)};
  EXPECT_TRUE(run(items, {stroke(90, 498.5f, 300, 498.5f), stroke(90, 520, 300, 520)}).under[0]);
  // A third border makes a stack of three, which is a table.
  EXPECT_FALSE(
      run(items, {stroke(90, 498.5f, 300, 498.5f), stroke(90, 520, 300, 520), stroke(90, 540, 300, 540)}).under[0]);
  // Rules 2 apart or less are one level of the stack; more than 2, two.
  EXPECT_TRUE(
      run(items, {stroke(90, 498.5f, 300, 498.5f), stroke(90, 540, 300, 540), stroke(90, 542, 300, 542)}).under[0]);
  EXPECT_FALSE(
      run(items, {stroke(90, 498.5f, 300, 498.5f), stroke(90, 540, 300, 540), stroke(90, 542.5f, 300, 542.5f)}).under[0]);
}

TEST(RuleMarks, RuleUnderATableRowMarksNothing) {
  std::vector<TextItem> items;
  for (int i = 0; i < 4; ++i) items.push_back(word("cell", 100 + 60.0f * i, 500, 20));
  const Marks m = run(items, {stroke(100, 498.5f, 300, 498.5f)});
  EXPECT_EQ(m.under, (std::vector<bool>(4, false)));
  const Marks s = run(items, {stroke(100, 503, 300, 503)});
  EXPECT_EQ(s.strike, (std::vector<bool>(4, false)));
}

// Rules of a dense grid of tiny digits: each rule's band reaches the row
// above it and the one above that. Stacked lines are no underlined line,
// while a subscript beside its word still is.
TEST(RuleMarks, RulesUnderStackedTinyLinesUnderlineNothing) {
  std::vector<TextItem> items;
  std::vector<StrokedSegment> rules;
  for (int row = 0; row < 6; ++row) {
    const float base = 100.0f + 2.4f * static_cast<float>(row);
    rules.push_back(stroke(0, base, 45, base, 0.2f));
    for (int column = 0; column < 25; ++column)
      items.push_back(word("7", 0.3f + 2.4f * static_cast<float>(column), base + 0.4f, 0.72f, 1.44f));
  }
  const Marks m = run(items, rules);
  EXPECT_EQ(std::count(m.under.begin(), m.under.end(), true), 0);

  const Marks sub = run({word("H", 100, 500, 7), word("2", 107, 498, 3, 6), word("O", 110, 500, 7)},
                        {stroke(100, 497, 117, 497)});
  EXPECT_EQ(sub.under, (std::vector<bool>{true, true, true}));
}

TEST(RuleMarks, FractionBarAboveADenominatorUnderlinesNothing) {
  // The bar lies just above "4" (top 510) and just under "3".
  const std::vector<TextItem> items{word("3", 100, 512, 6), word("4", 100, 500, 6)};
  const Marks m = run(items, {stroke(99, 511, 107, 511)});
  EXPECT_FALSE(m.under[0]);
  EXPECT_FALSE(m.under[1]);
}

TEST(RuleMarks, StrikeCrossingAStrokeIsNotAStrike) {
  const std::vector<TextItem> items{word("Hello", 100, 500, 30)};
  EXPECT_FALSE(run(items, {stroke(100, 503, 130, 503), stroke(115, 490, 116, 520)}).strike[0]);
  EXPECT_FALSE(run(items, {stroke(100, 503, 130, 503)}, {box(114, 490, 2, 30)}).strike[0]);
}

TEST(RuleMarks, NaNGeometryMatchesNothingAndDoesNotTrap) {
  std::vector<TextItem> items{word("Hello", 100, 500, 30)};
  items.push_back(word("nan", std::nanf(""), std::nanf(""), 30));
  const Marks m = run(items, {stroke(std::nanf(""), 498.5f, 130, 498.5f), stroke(100, std::nanf(""), 130, 498.5f),
                              stroke(100, 498.5f, 130, 498.5f)});
  EXPECT_TRUE(m.under[0]);
  EXPECT_FALSE(m.under[1]);
}

TEST(RuleMarks, StruckRowsAtTheEndsOfTheHeightRangeFindTheirDigits) {
  // Beyond 8 * 2^63 the row's height bucket sits at the end of the integer
  // range; the digit search reaches a bucket past it either side.
  for (const float y : {1e20f, -1e20f, 1e30f, -1e30f}) {
    const std::vector<TextItem> items{word("Word", 100, y, 30), word("1", 131, y, 3.6f, 6)};
    const Marks m = run(items, {stroke(100, y, 135, y)});
    EXPECT_TRUE(m.strike[0]) << y;
    EXPECT_TRUE(m.strike[1]) << y;
  }
}

TEST(RuleMarks, IsBulletMarker) {
  for (const char* yes : {"*", " - ", "\u2022", "\u25A1", "\u2043"}) EXPECT_TRUE(is_bullet_marker(yes)) << yes;
  for (const char* no : {"", "--", "\u2022 item", "o", "\u2219"}) EXPECT_FALSE(is_bullet_marker(no)) << no;
}

TEST(RuleMarks, CandidatesComeFromThinFlatStrokesThenThinBoxes) {
  const std::vector<StrokedSegment> segments{stroke(130, 10, 100, 11), stroke(0, 0, 0.5f, 0), stroke(0, 0, 50, 5)};
  const std::vector<PdfRect> boxes{box(60, 20, -40, 1), box(0, 0, 40, 3)};
  const std::vector<HorizontalRule> rules = collect_rule_candidates(segments, boxes, 1);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].x0, 100);
  EXPECT_EQ(rules[0].x1, 130);
  EXPECT_EQ(rules[0].y, 10.5f);
  EXPECT_EQ(rules[1].x0, 20);
  EXPECT_EQ(rules[1].x1, 60);
  EXPECT_EQ(rules[1].y, 20.5f);
}

// Long lines of words under rules that reach across them (hundreds of
// words per rule): the words' x order decides the gap tests, whatever their
// order on the page, and rules sharing one line judge it alike. Under a
// stack of similar rules only a gapless line counts as underlined; alone,
// only two wide gaps (a row of cells) keep it from being underlined.
TEST(RuleMarks, LongUnderlinedLines) {
  struct Case {
    const char* name;
    bool reversed;         // items listed right to left
    int gap_after;         // a 40-unit gap after this word (-1: none)
    int second_gap_after;  // and another (-1: none)
    int rules_per_line;    // equal rules a hair apart
    bool stacked;          // two similar rules above, without text
    bool underlined;
  };
  const Case cases[] = {
      {"alone, in order", false, -1, -1, 1, false, true},
      {"alone, right to left", true, -1, -1, 1, false, true},
      {"alone, one wide gap", false, 150, -1, 1, false, true},
      {"alone, two wide gaps", false, 100, 200, 1, false, false},
      {"alone, two wide gaps, right to left", true, 100, 200, 1, false, false},
      {"stacked, in order", false, -1, -1, 1, true, true},
      {"stacked, right to left", true, -1, -1, 1, true, true},
      {"stacked, one wide gap", false, 150, -1, 1, true, false},
      {"stacked, one wide gap, right to left", true, 150, -1, 1, true, false},
      {"stacked, four rules on the line", false, -1, -1, 4, true, true},
      {"stacked, four rules, one wide gap", true, 150, -1, 4, true, false},
      {"alone, four rules, two wide gaps", false, 100, 200, 4, false, false},
  };
  constexpr std::size_t words = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TextItem> items;
    float x = 10;
    for (std::size_t i = 0; i < words; ++i) {
      items.push_back(word("w", x, 500, 4));
      x += 5;
      if (static_cast<int>(i) == c.gap_after || static_cast<int>(i) == c.second_gap_after) x += 40;
    }
    if (c.reversed) std::reverse(items.begin(), items.end());
    const float right = x - 1;
    std::vector<StrokedSegment> rules;
    for (int k = 0; k < c.rules_per_line; ++k)
      rules.push_back(stroke(10, 498.5f + static_cast<float>(k) * 1e-3f, right, 498.5f));
    if (c.stacked) {
      rules.push_back(stroke(10, 300, right, 300));
      rules.push_back(stroke(10, 350, right, 350));
    }
    const Marks m = run(items, rules);
    EXPECT_EQ(m.under, std::vector<bool>(words, c.underlined));
  }
}

// A page of 200,000 underlined words, each over its own rule, and the same
// words under 200,000 rules that each span the whole line: both finish, the
// first with every word underlined, the second by giving up the marks.
TEST(RuleMarks, DensePagesFinish) {
  std::vector<TextItem> items;
  std::vector<StrokedSegment> rules;
  for (int i = 0; i < 200000; ++i) {
    const float x = 10.0f + static_cast<float>(i % 400) * 25;
    const float y = 10.0f + static_cast<float>(i / 400) * 20;
    items.push_back(word("word", x, y, 20));
    rules.push_back(stroke(x, y - 1.5f, x + 20, y - 1.5f));
  }
  std::vector<TextItem> marked = items;
  mark_rule_decorations(marked, rules, {}, 1);
  std::size_t underlined = 0;
  for (const TextItem& it : marked) underlined += it.is_underlined ? 1 : 0;
  EXPECT_EQ(underlined, marked.size());

  std::vector<TextItem> line;
  std::vector<StrokedSegment> spans;
  for (int i = 0; i < 200000; ++i) {
    line.push_back(word("w", static_cast<float>(i) * 0.05f, 500, 0.05f));
    spans.push_back(stroke(0, 498.5f + static_cast<float>(i) * 1e-5f, 10000, 498.5f));
  }
  mark_rule_decorations(line, spans, {}, 1);
  for (const TextItem& it : line) ASSERT_FALSE(it.is_underlined);
}

}  // namespace
}  // namespace morvath
