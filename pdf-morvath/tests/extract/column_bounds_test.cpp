// Column bounds of a page: histogram gaps, their side tests, the valley and
// interval fallbacks, and outlying coordinates.
#include <gtest/gtest.h>

#include <string>
#include <limits>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "layout_items.h"

namespace {

using morvath::ColumnBounds;
using morvath::detect_column_bounds;
using morvath::TextItem;
using morvath::testing::text_item;

const std::string prose = "words of a column line";

// `rows` lines of one item each from `top` down, 14 apart.
void add_block(std::vector<TextItem>& items, float x, float width, int rows, float top = 700,
               const std::string& text = prose) {
  for (int r = 0; r < rows; ++r) items.push_back(text_item(text, x, top - 14.0f * r, width));
}

std::vector<TextItem> two_columns() {
  std::vector<TextItem> items;
  add_block(items, 50, 250, 30);
  add_block(items, 340, 250, 30);
  return items;
}

TEST(ColumnBounds, EmptyAndSingleColumnPages) {
  std::vector<TextItem> images = two_columns();
  for (TextItem& i : images) i.kind = morvath::ItemKind::image();
  EXPECT_TRUE(detect_column_bounds(images, 1, false).empty());
  EXPECT_TRUE(detect_column_bounds(two_columns(), 2, false).empty());

  std::vector<TextItem> narrow;
  add_block(narrow, 50, 80, 20);
  add_block(narrow, 150, 80, 20);  // 180 wide in all
  EXPECT_EQ(detect_column_bounds(narrow, 1, false), (ColumnBounds{{50, 230}}));

  std::vector<TextItem> few;
  add_block(few, 50, 250, 10);
  add_block(few, 340, 250, 9);
  EXPECT_EQ(detect_column_bounds(few, 1, false), (ColumnBounds{{50, 590}}));
}

TEST(ColumnBounds, CleanTwoColumnsWithOrWithoutTitle) {
  EXPECT_EQ(detect_column_bounds(two_columns(), 1, false), (ColumnBounds{{50, 320}, {320, 590}}));
  std::vector<TextItem> titled = two_columns();
  titled.insert(titled.begin(), text_item("A title across the whole page", 50, 740, 540));
  EXPECT_EQ(detect_column_bounds(titled, 1, false), (ColumnBounds{{50, 320}, {320, 590}}));
  // The pointer form sees the same.
  std::vector<const TextItem*> refs;
  for (const TextItem& i : titled) refs.push_back(&i);
  EXPECT_EQ(detect_column_bounds(refs, 1, false), (ColumnBounds{{50, 320}, {320, 590}}));
}

TEST(ColumnBounds, GapsThatDoNotSplit) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
  } cases[] = {
      {"gap under 8 points", {}},
      {"gap near the edge", {}},
      {"a column of bullets", {}},
      {"blocks one below the other", {}},
  };
  add_block(cases[0].items, 50, 250, 30);
  add_block(cases[0].items, 306, 250, 30);
  add_block(cases[1].items, 50, 250, 30);
  add_block(cases[1].items, 305, 255, 30);
  add_block(cases[1].items, 575, 15, 30);
  add_block(cases[2].items, 50, 8, 30, 700, "\u2022");
  add_block(cases[2].items, 80, 420, 30);
  add_block(cases[3].items, 50, 250, 30, 700);
  add_block(cases[3].items, 340, 250, 30, 250);
  for (const auto& c : cases) EXPECT_EQ(detect_column_bounds(c.items, 1, false).size(), 1u) << c.name;
}

TEST(ColumnBounds, ABulletColumnIsNoColumn) {
  // A narrow column beside the prose splits the page unless nearly all its
  // items are lone bullets, white space around them or not.
  struct Case {
    const char* text;
    std::size_t columns;
  } cases[] = {
      {"\u2022", 1},
      {" \u25CF\t", 1},
      {"\u00A0\u25AA", 1},
      {"\u3000\u25E6\u2003", 1},
      {"\u2022 item", 2},
      {"\u2022\u2022", 2},
      {"\u2219", 2},
      {"-", 2},
      {"x\u2022", 2},
      {"", 2},
  };
  for (const Case& c : cases) {
    std::vector<TextItem> items;
    add_block(items, 50, 8, 30, 700, c.text);
    add_block(items, 80, 420, 30);
    EXPECT_EQ(detect_column_bounds(items, 1, false).size(), c.columns) << c.text;
  }
}

TEST(ColumnBounds, TablesKeepOnlyHistogramSplits) {
  // Blocks overlapping by a quarter of their joint span: too little for the
  // histogram gap, enough for the interval fallback.
  std::vector<TextItem> items;
  add_block(items, 50, 250, 22, 700);
  add_block(items, 340, 250, 22, 520);
  EXPECT_EQ(detect_column_bounds(items, 1, false).size(), 2u);
  EXPECT_EQ(detect_column_bounds(items, 1, true), (ColumnBounds{{50, 590}}));
}

TEST(ColumnBounds, AtMostFourColumnsByScore) {
  // Six blocks of figures: the three best gaps of five.
  std::vector<TextItem> items;
  for (int c = 0; c < 6; ++c) add_block(items, 50 + 80.0f * c, 60, 10, 700, "1,200 3,400");
  const ColumnBounds got = detect_column_bounds(items, 1, false);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got.front().first, 50.0f);
  EXPECT_EQ(got[0].second, 200.0f);
  EXPECT_EQ(got[1].second, 280.0f);
  EXPECT_EQ(got[2].second, 360.0f);
  EXPECT_EQ(got.back().second, 510.0f);
}

TEST(ColumnBounds, NarrowColumnsOfTextAllStand) {
  // Six narrow columns of running text, as a newsletter sets them: every
  // gap stands, where the three best would read two columns as one.
  std::vector<TextItem> items;
  for (int c = 0; c < 6; ++c) add_block(items, 50 + 80.0f * c, 60, 10);
  EXPECT_EQ(detect_column_bounds(items, 1, false),
            (ColumnBounds{{50, 120}, {120, 200}, {200, 280}, {280, 360}, {360, 440}, {440, 510}}));
  // Columns of unlike width, or of one word a line, keep the three best.
  std::vector<TextItem> uneven = items;
  add_block(uneven, 530, 120, 10);
  EXPECT_EQ(detect_column_bounds(uneven, 1, false).size(), 4u);
  std::vector<TextItem> single_words;
  for (int c = 0; c < 6; ++c) add_block(single_words, 50 + 80.0f * c, 60, 10, 700, "Harbour");
  EXPECT_EQ(detect_column_bounds(single_words, 1, false).size(), 4u);
}

TEST(ColumnBounds, FarOffCoordinatesAreTrimmed) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> far_xs;
  } cases[] = {
      {"one far right", {100000}},
      {"far on both sides", {100000, -90000}},
      {"far among non-finite x", {nan, 100000, inf, -nan, -inf, 100000}},
  };
  for (const auto& c : cases) {
    std::vector<TextItem> items = two_columns();
    for (float x : c.far_xs) items.push_back(text_item("x", x, 400, 10));
    EXPECT_EQ(detect_column_bounds(items, 1, false), (ColumnBounds{{50, 320}, {320, 590}})) << c.name;
  }
  // Blocks that only the widest gap between intervals splits, with an item
  // reaching far right: the trimmed extent and the split both stand.
  std::vector<TextItem> overlapping;
  add_block(overlapping, 50, 250, 22, 700);
  add_block(overlapping, 340, 250, 22, 520);
  const ColumnBounds plain = detect_column_bounds(overlapping, 1, false);
  ASSERT_EQ(plain.size(), 2u);
  for (const float width : {20000.0f, 1e30f}) {
    std::vector<TextItem> items = overlapping;
    items.push_back(text_item("x", 580, 600, width));
    EXPECT_EQ(detect_column_bounds(items, 1, false), plain) << width;
  }
  // More than a tenth far off: the extent stands, and so does its histogram.
  std::vector<TextItem> many = two_columns();
  for (int i = 0; i < 10; ++i) many.push_back(text_item("x", 100000 + 20.0f * i, 400, 10));
  const ColumnBounds got = detect_column_bounds(many, 1, false);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().first, 50.0f);
  EXPECT_EQ(got.back().second, 100190.0f);
}

TEST(ColumnBounds, ValleyOfACrowdedGutter) {
  // 120 rows a column, and a quarter of them bridged across the gutter: no
  // clean gap, but a deep valley.
  std::vector<TextItem> items;
  add_block(items, 50, 250, 120, 1700);
  add_block(items, 320, 250, 120, 1700);
  for (int i = 0; i < 30; ++i) items.push_back(text_item("bridge", 290, 1700 - 56.0f * i, 40));
  const ColumnBounds got = detect_column_bounds(items, 1, false);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_GT(got[0].second, 290.0f);
  EXPECT_LT(got[0].second, 330.0f);
}

}  // namespace
