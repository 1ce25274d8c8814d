// Figure bands: stacked pictures beside a column, and a wide picture over a
// two-column legend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extract/layout/figure_band.h"
#include "layout_items.h"

namespace {

using morvath::ColumnBounds;
using morvath::FigureBand;
using morvath::RegionBox;
using morvath::TextItem;
using morvath::testing::line_texts;
using morvath::testing::text_item;

// A test page: its text items together with its picture boxes.
struct Page {
  std::vector<TextItem> items;
  std::vector<RegionBox> boxes;
};

// The left column has 30 rows from 690 down to 284, with the title above them. The three
// right-column pictures are stacked at x 300 to 480. The first six right rows sit as two captions
// under each picture. Any extra rows go from 700 - 14r upward of the captions, so right_rows = 30
// fills the column.
Page stacked_page(int right_rows = 6, bool left_picture = true) {
  Page p;
  p.items.push_back(text_item("Title of the page", 100, 740, 400));
  for (int r = 0; r < 30; ++r) p.items.push_back(text_item("left " + std::to_string(r), 100, 690 - 14.0f * r, 180));
  const float caption_y[] = {575, 565, 435, 425, 295, 285};
  for (int r = 0; r < right_rows; ++r)
    p.items.push_back(text_item("caption " + std::to_string(r), 300, r < 6 ? caption_y[r] : 700 - 14.0f * r, 150));
  p.boxes = {{300, 580, 480, 700}, {300, 440, 480, 560}, {300, 300, 480, 420}};
  if (left_picture) p.boxes.push_back({120, 600, 270, 700});
  return p;
}

// The split at 290 falls between the left rows, which end at 280, and the right items, which start
// at 300.
const ColumnBounds halves = {{100, 290}, {290, 500}};

TEST(FigureBand, StackedFigures) {
  const Page p = stacked_page();
  const auto band = morvath::find_figure_band(p.items, p.boxes, halves);
  ASSERT_TRUE(band);
  EXPECT_EQ(band->top, 703.0f);
  EXPECT_EQ(band->bottom, 281.0f);
  EXPECT_EQ(band->split, 290.0f);
  const auto lines = line_texts(morvath::layout_figure_band(p.items, *band, 0.1f));
  // The 37 lines are 1 title, 30 left rows and 6 captions. The title reads first, then the whole
  // left column, then the captions.
  ASSERT_EQ(lines.size(), 37u);
  EXPECT_EQ(lines[0], "Title of the page");
  EXPECT_EQ(lines[1], "left 0");
  EXPECT_EQ(lines[30], "left 29");
  EXPECT_EQ(lines[31], "caption 0");

  // Mirrored picture boxes read the same.
  Page mirrored = p;
  // Swapping x0 and x1 gives boxes whose x extent is reversed. The band must still be found.
  for (RegionBox& b : mirrored.boxes) std::swap(b.x0, b.x1);
  EXPECT_TRUE(morvath::find_figure_band(mirrored.items, mirrored.boxes, halves));
}

TEST(FigureBand, NoStackedFigures) {
  struct Case {
    const char* name;
    Page page;
    ColumnBounds bounds;
  } cases[] = {
      {"rows balanced", stacked_page(30), halves},
      {"no picture in the left column", stacked_page(6, false), halves},
      {"split at 35%", stacked_page(), {{100, 240}, {240, 500}}},
      {"three columns", stacked_page(), {{100, 200}, {200, 290}, {290, 500}}},
  };
  // The 35% case puts the split at 240, which is (240 - 100) / (500 - 100) = 0.35 of the way
  // across the bounds.
  for (const auto& c : cases)
    EXPECT_FALSE(morvath::find_figure_band(c.page.items, c.page.boxes, c.bounds)) << c.name;
  // Everything straddling the split: no clear baseline.
  std::vector<TextItem> straddling = {text_item("wide", 200, 400, 200)};
  // When no baseline lies clear of the split, the result is infinity.
  EXPECT_EQ(morvath::lowest_clear_baseline(straddling, 700, 290), std::numeric_limits<float>::infinity());
}

// One picture spans x 75 to 475 and y 400 to 800. Six legend rows in two halves start
// first_row_below points under the picture's bottom, and a full-width paragraph sits at y 100.
Page wide_page(float first_row_below) {
  Page p;
  p.boxes = {{75, 400, 475, 800}};
  for (int r = 0; r < 6; ++r) {
    const float y = 400 - first_row_below - 14.0f * r;
    p.items.push_back(text_item("the left legend text " + std::to_string(r), 50, y, 200));
    p.items.push_back(text_item("the right legend text " + std::to_string(r), 280, y, 220));
  }
  p.items.push_back(text_item("A paragraph under the legend", 50, 100, 450));
  return p;
}

TEST(FigureBand, WideFigure) {
  const Page p = wide_page(80);
  const auto band = morvath::find_figure_band(p.items, p.boxes, {{50, 500}});
  ASSERT_TRUE(band);
  // The split of 265 is midway between the left legend's right edge at 250 and the right legend's
  // start at 280. The rows run from 320 down to 250.
  EXPECT_EQ(band->split, 265.0f);
  EXPECT_EQ(band->top, 323.0f);
  EXPECT_EQ(band->bottom, 247.0f);
  const auto lines = line_texts(morvath::layout_figure_band(p.items, *band, 0.1f));
  // The 13 lines are the six left legend rows, then the six right ones, then the paragraph.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "the left legend text 0");
  EXPECT_EQ(lines[6], "the right legend text 0");
  EXPECT_EQ(lines[12], "A paragraph under the legend");

  // With the legend only 50 under the picture, and with a second picture below it, no band is
  // found.
  const Page close = wide_page(50);
  EXPECT_FALSE(morvath::find_figure_band(close.items, close.boxes, {{50, 500}}));
  Page two = wide_page(80);
  two.boxes.push_back({60, 0, 480, 390});
  EXPECT_FALSE(morvath::find_figure_band(two.items, two.boxes, {{50, 500}}));
}

TEST(FigureBand, RightToLeftBandReadsRightPartFirst) {
  std::vector<TextItem> items = {text_item("\u05d0\u05d1\u05d2", 50, 300, 100),
                                 text_item("\u05d3\u05d4\u05d5", 300, 300, 100)};
  // The item at 300 lies right of the split and reads before the item at 50.
  const auto lines = line_texts(morvath::layout_figure_band(items, FigureBand{310, 290, 200}, 0.1f));
  EXPECT_EQ(lines, (std::vector<std::string>{"\u05d3\u05d4\u05d5", "\u05d0\u05d1\u05d2"}));
}

TEST(FigureBand, SideRows) {
  std::vector<TextItem> items;
  for (float y : {110.0f, 100.0f, 103.0f, 101.5f}) items.push_back(text_item("r", 300, y, 20));
  items.push_back(text_item("l", 50, 100, 20));
  items.push_back(text_item("nan", std::nanf(""), 100, 20));
  // Right of 290, the four baselines count as two rows. The NaN-x item is counted on neither side.
  // A first argument of 105 leaves one row.
  EXPECT_EQ(morvath::count_side_rows(items, 200, 290, true), 2u);
  EXPECT_EQ(morvath::count_side_rows(items, 200, 290, false), 1u);
  EXPECT_EQ(morvath::count_side_rows(items, 105, 290, true), 1u);
}

// Reference check over every pair of boxes. A pair counts as stacked when their centres differ
// vertically by at least half the smaller height and the gap between them (0 if they overlap) is
// at most half the larger height. For example, boxes at 0 to 100 and 150 to 250 have centres 150
// apart (at least 50) and a gap of 50 (at most 50), so they count as stacked.
bool stacked_by_scan(const std::vector<RegionBox>& boxes) {
  for (std::size_t u = 0; u < boxes.size(); ++u)
    for (std::size_t v = u + 1; v < boxes.size(); ++v) {
      const RegionBox& a = boxes[u];
      const RegionBox& b = boxes[v];
      float gap = 0;
      if (b.bottom() > a.top()) {
        gap = b.bottom() - a.top();
      } else if (a.bottom() > b.top()) {
        gap = a.bottom() - b.top();
      }
      if (std::fabs(a.centre_y() - b.centre_y()) >= 0.5f * std::fmin(a.height(), b.height()) &&
          gap <= 0.5f * std::fmax(a.height(), b.height()))
        return true;
    }
  return false;
}

TEST(FigureBand, StackedPairSearchMatchesAScan) {
  // The fixed seed makes the 2000 random rounds the same on every run, so a failing round number
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, 600), size(40, 200), count(2, 12);
  for (int round = 0; round < 2000; ++round) {
    std::vector<RegionBox> boxes;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      const float y = static_cast<float>(pos(rng));
      const float h = static_cast<float>(size(rng));
      boxes.push_back({0, y, 100, y + h});
    }
    ASSERT_EQ(morvath::boxes_stand_stacked(boxes), stacked_by_scan(boxes)) << "round " << round;
  }
  const float inf = std::numeric_limits<float>::infinity();
  // One box has an infinite top, so both checks must agree on non-finite extents.
  const std::vector<RegionBox> odd = {{0, 0, 100, inf}, {0, 10, 100, 60}};
  EXPECT_EQ(morvath::boxes_stand_stacked(odd), stacked_by_scan(odd));
  // Many equal boxes: none stands above another.
  const std::vector<RegionBox> same(100000, RegionBox{0, 100, 200, 200});
  // Equal boxes share the same centre, so no pair counts as stacked. At 100000 boxes, only the
  // function under test is run, not the pairwise scan.
  EXPECT_FALSE(morvath::boxes_stand_stacked(same));
}

}  // namespace
