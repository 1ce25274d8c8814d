// Rows running across two columns: the gap, its place and the text beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extract/layout/column_gaps.h"
#include "layout_items.h"

namespace {

using morvath::LineGroup;
using morvath::LineGroupCursor;
using morvath::TextItem;
using morvath::testing::text_item;

// The group holds pointers into the caller's vector, so that vector must outlive the returned
// LineGroup. The group's y is set from the argument, not from the items' own y values.
LineGroup group_of(const std::vector<TextItem>& items, float y) {
  LineGroup g;
  for (const TextItem& item : items) g.items.push_back(&item);
  g.y = y;
  return g;
}

// A fresh cursor is built on each call, so this returns the first gap found when scanning from the
// first group. It is searched within the default bounds 0 to 400.
std::optional<std::pair<float, float>> first_gap(const std::vector<LineGroup>& groups, float x0 = 0,
                                                 float x1 = 400) {
  LineGroupCursor cursor{groups};
  return morvath::find_line_column_gap(cursor, x0, x1);
}

const std::string sentence = "four words of text";  // 15 letters

TEST(ColumnGaps, GapWidthAndPlace) {
  struct Case {
    const char* name;
    float gap;
    float shift;  // moves the midpoint
    bool found;
  } cases[] = {
      {"8 wide", 8, 0, true},
      {"7.9 wide", 7.9f, 0, false},
      {"midpoint 1 left of lo", 8, -1, false},
      {"midpoint 1 right of hi", 8, 201, false},
      {"midpoint on lo", 8, 0, true},
  };
  // Every case is checked twice: once through the cursor search over a one-row group, and once by
  // calling column_gap_between directly with the same lo and hi.
  for (const auto& c : cases) {
    // lo = 100, hi = 300 for bounds (0, 400); the gap's midpoint sits at lo + shift.
    const float left_x = 100 + c.shift - c.gap * 0.5f - 80;
    // Worked case for an 8-wide gap with no shift: left_x = 100 - 4 - 80 = 16. The left item spans
    // 16 to 96 and the right starts at 104, so the gap's midpoint lands exactly on lo = 100.
    const std::vector<TextItem> items = {text_item(sentence, left_x, 500, 80),
                                         text_item(sentence, left_x + 80 + c.gap, 500, 80)};
    const auto got = first_gap({group_of(items, 500)});
    EXPECT_EQ(got.has_value(), c.found) << c.name;
    if (got && c.found) {
      // A found gap reports its midpoint x first and the group's y second.
      EXPECT_FLOAT_EQ(got->first, 100 + c.shift) << c.name;
      EXPECT_EQ(got->second, 500.0f) << c.name;
    }
    // The direct call gets lo and hi explicitly, and it also reports the gap's width. That width
    // must equal the space between the two items' edges.
    const auto direct = morvath::column_gap_between(items[0], items[1], 100, 300, group_of(items, 500).items);
    EXPECT_EQ(direct.found, c.found) << c.name;
    if (direct.found) {
      EXPECT_FLOAT_EQ(direct.width, c.gap) << c.name;
    }
  }
}

// Each pair leaves a 20-wide gap from 150 to 170, with its midpoint 160 inside [100, 300]. So each
// outcome here depends only on what text sits on either side.
TEST(ColumnGaps, TextOnBothSides) {
  std::string chinese;
  // Twelve ideographs with no spaces test that text without word spaces can still count as text
  // beside the gap.
  for (int i = 0; i < 12; ++i) chinese += "\u4e2d";
  struct Case {
    const char* name;
    std::string left;
    std::string right;
    bool found;
  } cases[] = {
      {"lone number on the left", "42", sentence, false},
      {"sentence on both", sentence, sentence, true},
      {"chinese on both", chinese, chinese, true},
      {"two words only", "twowords onlyhere", sentence, false},
  };
  for (const auto& c : cases) {
    const std::vector<TextItem> items = {text_item(c.left, 50, 500, 100), text_item(c.right, 170, 500, 100)};
    EXPECT_EQ(first_gap({group_of(items, 500)}).has_value(), c.found) << c.name;
  }
}

TEST(ColumnGaps, WidestAndLaterGapWins) {
  // Three sentences with two equal gaps inside the middle band [100, 300].
  const std::vector<TextItem> items = {text_item(sentence, 20, 500, 80), text_item(sentence, 120, 500, 80),
                                       text_item(sentence, 220, 500, 80), text_item(sentence, 320, 500, 60)};
  const auto got = first_gap({group_of(items, 500)});
  ASSERT_TRUE(got);
  // The gaps 100 to 120 and 200 to 220 are equal at 20 wide. The gap from 300 to 320 has its
  // midpoint at 310, past hi = 300, so it is not considered. Between the two equal gaps, the later
  // one, with midpoint 210, wins.
  EXPECT_FLOAT_EQ(got->first, 210);
  std::vector<TextItem> wider = items;
  wider[1].x = 110;
  wider[1].width = 70;  // first gap 10 wide, second 40 wide
  ASSERT_TRUE(first_gap({group_of(wider, 500)}));
  // The 40-wide gap from 180 to 220 has its midpoint at 200. It beats the 10-wide gap from 100 to
  // 110, even though that one comes first.
  EXPECT_FLOAT_EQ(first_gap({group_of(wider, 500)})->first, 200);
}

TEST(ColumnGaps, CursorSkipsGroupsAndResumes) {
  const std::vector<TextItem> single = {text_item(sentence, 50, 600, 100)};
  const std::vector<TextItem> row = {text_item(sentence, 50, 500, 100), text_item(sentence, 170, 500, 100)};
  const std::vector<TextItem> row2 = {text_item(sentence, 50, 480, 100), text_item(sentence, 180, 480, 100)};
  const std::vector<LineGroup> groups = {group_of(single, 600), group_of(row, 500), group_of(single, 490),
                                         group_of(row2, 480)};
  // The cursor keeps its place between calls. Call a skips the single-item group at 600 and finds
  // 500. Call b skips 490 and finds 480. Call c has nothing left.
  LineGroupCursor cursor{groups};
  auto a = morvath::find_line_column_gap(cursor, 0, 400);
  auto b = morvath::find_line_column_gap(cursor, 0, 400);
  auto c = morvath::find_line_column_gap(cursor, 0, 400);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->second, 500.0f);
  EXPECT_EQ(b->second, 480.0f);
  EXPECT_FALSE(c);
  EXPECT_FALSE(first_gap({group_of(single, 600)}));
}

TEST(ColumnGaps, WidthlessItemsMeasureByCharacters) {
  // 18 characters at size 10: a right edge 90 past x, a centre 45 past it.
  std::vector<TextItem> items = {text_item(sentence, 50, 500, 0), text_item(sentence, 160, 500, 100)};
  const auto got = first_gap({group_of(items, 500)});
  ASSERT_TRUE(got);
  // The left item's right edge is 50 + 90 = 140 and the right item starts at 160, so the gap's
  // midpoint is 150.
  EXPECT_FLOAT_EQ(got->first, 150);
  // With the right item's x set to NaN, no gap can be measured.
  items[1].x = std::nanf("");
  EXPECT_FALSE(first_gap({group_of(items, 500)}));
}

}  // namespace
