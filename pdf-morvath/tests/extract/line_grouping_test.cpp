// Items into lines: baselines, raised pieces, wide gaps and reading direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "extract/layout/line_grouping.h"
#include "layout_items.h"
#include "support/layout_pages.h"

namespace {

using morvath::group_items_into_lines;
using morvath::TextItem;
using morvath::testing::line_texts;
using morvath::testing::text_item;
using Texts = std::vector<std::string>;

TEST(LineGrouping, EmptyAndSingle) {
  // No items give no lines; one item gives one line that keeps the gap ratio passed in and takes
  // the item's baseline as its y.
  EXPECT_TRUE(group_items_into_lines({}, 0.1f).empty());
  const auto lines = group_items_into_lines({text_item("alone", 10, 10, 20)}, 0.7f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].gap_ratio, 0.7f);
  EXPECT_EQ(lines[0].y, 10.0f);
}

TEST(LineGrouping, BaselinesPagesAndRaisedPieces) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    Texts expected;
  } cases[] = {
      {"3 apart", {text_item("a", 10, 100, 10), text_item("b", 30, 103, 10)}, {"a", "b"}},
      {"2.9 apart", {text_item("a", 10, 100, 10), text_item("b", 30, 102.9f, 10)}, {"a|b"}},
      {"other page",
       {text_item("a", 10, 100, 10), text_item("b", 30, 100, 10, 10, 2)},
       {"a", "b"}},
      {"superscript after a word",
       {text_item("word", 100, 500, 20), text_item("1", 120, 501.5f, 4)},
       {"word|1"}},
      {"superscript at the line's start",
       {text_item("word", 100, 500, 20), text_item("1", 103, 501.5f, 4)},
       {"word", "1"}},
      {"raised piece left of where the line got to",
       {text_item("one", 100, 500, 20), text_item("two", 200, 500, 20), text_item("x", 150, 501, 4)},
       {"one|two", "x"}},
      {"NaN baseline goes to the gap test",
       {text_item("a", 10, 100, 10), text_item("b", 25, std::nanf(""), 10)},
       {"a|b"}},
  };
  // Every case groups with gap ratio 0.1 and compares whole lines as '|'-joined strings.
  for (auto& c : cases) {
    EXPECT_EQ(line_texts(group_items_into_lines(c.items, 0.1f)), c.expected) << c.name;
  }
}

TEST(LineGrouping, WideGapsSplitOnlyNeighbouringProse) {
  const std::string left = "The results of that study";
  struct Case {
    const char* name;
    TextItem first;
    TextItem second;
    // The first item spans x 50 to 200, so a second item at 300 leaves a gap of 100 and one at 230
    // a gap of 30; only the far, lowercase, long continuation splits the line.
    std::size_t lines;
  } cases[] = {
      {"lowercase prose far away", text_item(left, 50, 500, 150), text_item("were shown again here", 300, 500, 150),
       2},
      {"capital prose far away", text_item(left, 50, 500, 150), text_item("Were shown again here", 300, 500, 150),
       1},
      {"lowercase prose 30 away", text_item(left, 50, 500, 150), text_item("were shown again here", 230, 500, 150),
       1},
      {"a number far away", text_item(left, 50, 500, 150), text_item("12 were shown again", 300, 500, 150), 1},
      {"short item far away", text_item(left, 50, 500, 150), text_item("were here", 300, 500, 150), 1},
  };
  for (auto& c : cases) {
    const auto lines = group_items_into_lines({c.first, c.second}, 0.1f);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    // A split still leaves both lines on the shared baseline 500.
    for (const auto& line : lines) EXPECT_EQ(line.y, 500.0f) << c.name;
  }

  TextItem heading = text_item("Bold Heading", 50, 500, 100);
  heading.is_bold = true;
  const TextItem sentence = text_item("This sentence follows it", 300, 500, 150);
  // A bold heading ending at 150 and a sentence starting at 300 split into two lines.
  EXPECT_EQ(group_items_into_lines({heading, sentence}, 0.1f).size(), 2u);
  TextItem half = text_item("Heading", 20, 500, 25);
  half.is_bold = true;
  // With a plain item spanning 46 to 146 between the short bold heading and the sentence, all
  // three stay on one line.
  EXPECT_EQ(group_items_into_lines({half, text_item("Two", 46, 500, 100), sentence}, 0.1f).size(), 1u);
}

TEST(LineGrouping, BottomToTopPagesAreResorted) {
  // 5 items, jumps: up, up, down (2 of 3 upwards).
  std::vector<TextItem> items = {text_item("c", 10, 200, 5), text_item("b", 10, 300, 5),
                                 text_item("a", 10, 400, 5), text_item("z", 10, 100, 5),
                                 text_item("a2", 20, 400, 5)};
  // After resorting the lines read top down by falling y: "a" and "a2" at 400 join, then 300, 200
  // and 100.
  EXPECT_EQ(line_texts(group_items_into_lines(items, 0.1f)), (Texts{"a|a2", "b", "c", "z"}));
  // Two of five jumps upwards (exactly 40%): the order stands.
  std::vector<TextItem> even = {text_item("a", 10, 400, 5), text_item("b", 10, 300, 5), text_item("c", 10, 500, 5),
                                text_item("d", 10, 200, 5), text_item("e", 10, 600, 5), text_item("f", 10, 100, 5)};
  // So a resort needs a share of upward jumps above 40 percent.
  EXPECT_EQ(line_texts(group_items_into_lines(even, 0.1f)), (Texts{"a", "b", "c", "d", "e", "f"}));
  // Four items: no check.
  std::vector<TextItem> four = {text_item("d", 10, 100, 5), text_item("c", 10, 200, 5), text_item("b", 10, 300, 5),
                                text_item("a", 10, 400, 5)};
  // Every jump here goes upward, yet the input order is kept, because there are too few items for
  // the check.
  EXPECT_EQ(line_texts(group_items_into_lines(four, 0.1f)), (Texts{"d", "c", "b", "a"}));
}

TEST(LineGrouping, LineKeepsFirstBaseline) {
  const auto lines =
      group_items_into_lines({text_item("a", 10, 100, 10), text_item("b", 21, 100.4f, 10), text_item("c", 32, 99.6f, 10)},
                             0.1f);
  // Baselines 0.4 above and below the first item still join its line, and the line reports y 100.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].y, 100.0f);
}

TEST(LineGrouping, ReadingDirection) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    Texts expected;
  } cases[] = {
      {"hebrew", {text_item("\u05e9\u05dc\u05d5\u05dd", 10, 100, 20), text_item("\u05e2\u05d5\u05dc\u05dd", 40, 100, 20)},
       {"\u05e2\u05d5\u05dc\u05dd|\u05e9\u05dc\u05d5\u05dd"}},
      {"arabic against latin, equal", {text_item("\u0628\u0628", 10, 100, 20), text_item("ab", 40, 100, 20)},
       {"\u0628\u0628|ab"}},
      {"chinese only", {text_item("\u4e2d\u6587", 40, 100, 20), text_item("\u4e2d", 10, 100, 20)},
       {"\u4e2d|\u4e2d\u6587"}},
      {"equal x keeps order", {text_item("p", 10, 100, 0), text_item("q", 10, 100, 0)}, {"p|q"}},
  };
  // Each case is checked against its expected '|'-joined line, with the case name printed on a
  // mismatch.
  for (auto& c : cases) {
    EXPECT_EQ(line_texts(group_items_into_lines(c.items, 0.1f)), c.expected) << c.name;
  }
}

TEST(LineGrouping, EveryItemIsPlacedWhateverItsNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  std::vector<TextItem> items;
  const float values[] = {0, nan, inf, -inf, -0.0f, 1e30f, -1e30f, 3, 100};
  for (float x : values)
    for (float y : values) items.push_back(text_item("w", x, y, nan, nan));
  const std::size_t n = items.size();
  std::size_t placed = 0;
  for (const auto& line : group_items_into_lines(items, 0.1f)) placed += line.items.size();
  // Only the count is compared; where such items go is not checked.
  EXPECT_EQ(placed, n);
}

// Within a line the items read in the total order of their x (reversed
// right to left), equal x in walk order, whatever the numbers: signed
// zeros and NaNs, infinities, huge values and exact ties.
TEST(LineGrouping, ItemsOfALineFollowTheTotalOrderOfX) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  // The list holds both NaN signs, both zero signs, both infinities, huge values and repeated 3
  // and 0.0f, so every tie and odd value is met.
  const std::vector<float> xs = {3, -nan, 0.0f, 1e30f, -0.0f, inf, nan, -inf, 3, -1e30f, 0.0f, -0.0f, 2.5f, nan};
  struct Case {
    const char* name;
    const char* letter;  // each item's text is the letter and its position
    bool right_to_left;
  } cases[] = {
      {"left to right", "w", false},
      {"right to left", "\u05d0", true},
  };
  for (const auto& c : cases) {
    std::vector<TextItem> items;
    for (std::size_t i = 0; i < xs.size(); ++i)
      items.push_back(text_item(std::string(c.letter) + std::to_string(i), xs[i], 100, 0));
    std::vector<std::size_t> order(xs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort with the total order on x is the model: it keeps equal x in input order, and
    // for right to left it swaps the arguments so larger x comes first while ties still keep input
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return c.right_to_left ? kolvex::TotalLess{}(xs[b], xs[a]) : kolvex::TotalLess{}(xs[a], xs[b]);
    });
    std::string expected;
    // Builds one expected line such as "w7|w9|...", with '|' only between items.
    for (std::size_t i : order) expected += (expected.empty() ? "" : "|") + std::string(c.letter) + std::to_string(i);
    EXPECT_EQ(line_texts(group_items_into_lines(items, 0.1f)), Texts{expected}) << c.name;
    // Joining one-item lines puts them in the same order.
    std::vector<morvath::TextLine> lines;
    for (const TextItem& item : items) {
      morvath::TextLine line;
      line.items = {item};
      line.y = 100;
      lines.push_back(std::move(line));
    }
    EXPECT_EQ(line_texts({morvath::join_lines(lines)}), Texts{expected}) << c.name << ", joined";
  }
}

}  // namespace

// Grouping a picked subset of items walks them in the picked order and takes
// exactly them: the lines match grouping copies of those items alone.
// A whole page's items are put in line order where they lie, following
// long permutation cycles; the lines must read as those built item by item
// from the same page.
TEST(LineGrouping, SharedLinesReadAsLinesBuiltItemByItem) {
  // Sizes from 2 up to 20000 go through the same check, so short pages and long permutation cycles
  // are both met.
  for (const std::size_t n : {std::size_t{2}, std::size_t{37}, std::size_t{1000}, std::size_t{20000}}) {
    std::vector<TextItem> page = morvath::testing::scattered_items(n);
    // Each item's text is set to its index, so the line strings show every item's place.
    for (std::size_t i = 0; i < n; ++i) page[i].text = std::to_string(i);
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    std::vector<TextItem> copy = page;
    // The index form gets every index in order and works on its own copy, so both calls start from
    // the same items.
    const auto built = morvath::group_items_into_lines(copy, all, 0.2f);
    const auto shared = group_items_into_lines(page, 0.2f);
    // Lines are compared as strings, so the two forms must agree on membership and order, not only
    // on counts.
    EXPECT_EQ(line_texts(shared), line_texts(built)) << n;
  }
}

TEST(LineGrouping, PickedItemsGroupLikeTheirOwnSet) {
  // The page mixes a bottom-to-top run at x 10, a far item at x 300 on baseline 400 and two
  // right-to-left items on baseline 300.
  const std::vector<TextItem> page = {
      text_item("c", 10, 200, 5),  text_item("b", 10, 300, 5),  text_item("a", 10, 400, 5),
      text_item("z", 10, 100, 5),  text_item("a2", 20, 400, 5), text_item("far", 300, 400, 5),
      text_item("\u05e9\u05dc", 40, 300, 20), text_item("\u05e2\u05d5", 80, 300, 20)};
  struct Case {
    const char* name;
    std::vector<std::size_t> picked;
  } cases[] = {
      {"none", {}},
      {"all in order", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"every other", {0, 2, 4, 6}},
      {"walked backwards", {7, 6, 5, 4, 3, 2, 1, 0}},
      {"bottom to top, resorted", {3, 0, 1, 2, 4}},
      {"right to left pair with a left to right item", {1, 7, 6}},
  };
  for (const auto& c : cases) {
    std::vector<TextItem> alone;
    // The reference is a fresh set holding copies of only the picked items, in the picked order.
    for (std::size_t i : c.picked) alone.push_back(page[i]);
    std::vector<TextItem> items = page;
    // Grouping works on a copy of the page, because the items at the picked places may be moved
    // around.
    const auto lines = morvath::group_items_into_lines(items, c.picked, 0.3f);
    EXPECT_EQ(line_texts(lines), line_texts(group_items_into_lines(alone, 0.3f))) << c.name;
    std::size_t placed = 0;
    for (const auto& line : lines) {
      placed += line.items.size();
      // Every line made from the picked items carries the ratio 0.3 passed in.
      EXPECT_EQ(line.gap_ratio, 0.3f) << c.name;
    }
    // The picked items are placed once each: an empty pick gives no lines at all.
    EXPECT_EQ(placed, c.picked.size()) << c.name;
    // Items not picked stay where they were.
    for (std::size_t i = 0; i < page.size(); ++i)
      if (std::find(c.picked.begin(), c.picked.end(), i) == c.picked.end()) {
        // Unpicked places keep their own items, so grouping only rearranges the picked places.
        EXPECT_EQ(items[i].text, page[i].text) << c.name << " item " << i;
      }
  }
}

TEST(LineGrouping, JoinedLinesReadInOneOrder) {
  const float nan = std::nanf("");
  // Builds a line from its items with page 1 and ratio 0.1 unless given.
  auto line = [](std::vector<TextItem> items, float y, std::uint32_t page = 1, float ratio = 0.1f) {
    morvath::TextLine l;
    l.items = std::move(items);
    l.y = y;
    l.page = page;
    l.gap_ratio = ratio;
    return l;
  };
  struct Case {
    const char* name;
    std::vector<morvath::TextLine> lines;
    std::string expected;
  } cases[] = {
      {"interleaved left to right",
       {line({text_item("a", 10, 100, 5), text_item("c", 50, 100, 5)}, 100),
        line({text_item("b", 30, 101, 5), text_item("d", 70, 101, 5)}, 101)},
       "a|b|c|d"},
      {"right to left",
       {line({text_item("\u05d0", 10, 100, 5)}, 100), line({text_item("\u05d1", 30, 100, 5)}, 100),
        line({text_item("x", 20, 100, 5)}, 100)},
       "\u05d1|x|\u05d0"},
      {"equal x keeps the lines' order",
       {line({text_item("p", 10, 100, 5)}, 100), line({text_item("q", 10, 100, 5), text_item("r", 10, 100, 5)}, 100)},
       "p|q|r"},
      {"NaN x goes last", {line({text_item("n", nan, 100, 5)}, 100), line({text_item("m", 5, 100, 5)}, 100)}, "m|n"},
  };
  for (auto& c : cases) {
    // The first line's y is taken before joining, because the joined line must keep it.
    const float y = c.lines.front().y;
    const auto joined = morvath::join_lines(c.lines);
    EXPECT_EQ(line_texts({joined}), Texts{c.expected}) << c.name;
    EXPECT_EQ(joined.y, y) << c.name;
  }
  // The lines differ in page (3 and 4) and in ratio (0.4 and 0.2); the joined line takes both from
  // the first line.
  std::vector<morvath::TextLine> pages = {line({text_item("a", 10, 100, 5)}, 100, 3, 0.4f),
                                          line({text_item("b", 5, 102, 5)}, 102, 4, 0.2f)};
  const auto joined = morvath::join_lines(pages);
  EXPECT_EQ(joined.page, 3u);
  EXPECT_EQ(joined.gap_ratio, 0.4f);
  // Joining no lines gives a line with no items.
  EXPECT_TRUE(morvath::join_lines({}).items.empty());
}

namespace morvath {
namespace {

// Counting a text at once, eight ASCII bytes at a time where it can, gives
// what counting its characters one by one gives: every ASCII byte, letters
// at either end of a word of eight, and right-to-left and neutral letters
// between them.
TEST(DirectionCounts, WholeTextsCountAsTheirCharacters) {
  std::vector<std::string> pieces;
  // The pieces are all 128 ASCII bytes, followed by seven characters of several scripts that take
  // more than one byte each.
  for (int b = 0; b < 0x80; ++b) pieces.emplace_back(1, static_cast<char>(b));
  for (const char* wide : {"\u05d0", "\u0627", "\u4e2d", "\uac00", "\u00e9", "\u0416", "\U0001d400"})
    pieces.emplace_back(wide);
  // A fixed seed makes every run test the same 2000 texts.
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    // Each text is 0 to 39 pieces long, so empty texts also occur.
    const std::size_t length = rng() % 40;
    std::string text;
    DirectionCounts by_character;
    for (std::size_t k = 0; k < length; ++k) {
      // Mostly ASCII, so that whole words of eight occur.
      const std::string& piece = pieces[rng() % 8 == 0 ? rng() % pieces.size() : rng() % 0x80];
      text += piece;
      TextItem one;
      one.text = piece;
      // The reference counts add each piece as an item of its own.
      by_character.add(one);
    }
    TextItem whole;
    whole.text = text;
    DirectionCounts at_once;
    // The whole text is counted as a single item, which must give the same left-to-right and
    // right-to-left totals.
    at_once.add(whole);
    // ASSERT stops the test at the first mismatch and prints the text that caused it.
    ASSERT_EQ(at_once.ltr, by_character.ltr) << text;
    ASSERT_EQ(at_once.rtl, by_character.rtl) << text;
  }
}

}  // namespace
}  // namespace morvath
