// The page layout: page order, furniture and chart labels left out of the
// column choice only, word-gap ratios, figure bands and columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "extract/layout/page_layout.h"
#include "layout_items.h"

namespace {

using morvath::layout_text_lines;
using morvath::PageRegions;
using morvath::RunningItemTests;
using morvath::TextItem;
using morvath::TextLine;
using morvath::testing::line_texts;
using morvath::testing::text_item;
using Texts = std::vector<std::string>;

const RunningItemTests numbers_in_margins = {
    nullptr, [](const TextItem& item) { return item.text.size() <= 4 && (item.y < 100 || item.y > 720); }};

std::vector<TextLine> lay_out(std::vector<TextItem> items, const RunningItemTests& running = numbers_in_margins,
                              const PageRegions& charts = {}, const PageRegions& images = {},
                              const std::map<std::uint32_t, float>& ratios = {}) {
  return layout_text_lines(std::move(items), ratios, {}, charts, images, false, running);
}

// Left and right column rows on shared baselines, capitalised so that a
// plain layout joins each pair into one line.
std::vector<TextItem> two_columns(int left_rows, int right_rows, std::uint32_t page = 1) {
  std::vector<TextItem> items;
  for (int r = 0; r < std::max(left_rows, right_rows); ++r) {
    if (r < left_rows) items.push_back(text_item("Left column words " + std::to_string(r), 50, 700 - 14.0f * r, 250, 10, page));
    if (r < right_rows) items.push_back(text_item("Right column words " + std::to_string(r), 340, 700 - 14.0f * r, 250, 10, page));
  }
  return items;
}

TEST(PageLayout, EmptyAndDroppedInput) {
  EXPECT_TRUE(lay_out({}).empty());
  const RunningItemTests mark_all = {[](const std::vector<TextItem>& items, std::uint32_t) {
                                       return std::vector<bool>(items.size(), true);
                                     },
                                     nullptr};
  EXPECT_TRUE(layout_text_lines(two_columns(3, 3), {}, {}, {}, {}, true, mark_all).empty());
  std::uint32_t seen_total = 0;
  const RunningItemTests mark_first = {[&](const std::vector<TextItem>& items, std::uint32_t total) {
                                         seen_total = total;
                                         std::vector<bool> flags(items.size(), false);
                                         flags[0] = true;
                                         return flags;
                                       },
                                       nullptr};
  std::vector<TextItem> items = {text_item("Gone", 50, 700, 40, 10, 4), text_item("Kept", 50, 680, 40, 10, 2)};
  EXPECT_EQ(line_texts(layout_text_lines(items, {}, {}, {}, {}, true, mark_first)), (Texts{"Kept"}));
  EXPECT_EQ(seen_total, 4u);
  // Items ahead of the first dropped one stay whole.
  const RunningItemTests mark_last = {[](const std::vector<TextItem>& all, std::uint32_t) {
                                        std::vector<bool> flags(all.size(), false);
                                        flags.back() = true;
                                        return flags;
                                      },
                                      nullptr};
  std::vector<TextItem> three = {text_item("First", 50, 700, 40), text_item("Second", 50, 680, 40),
                                 text_item("7", 300, 40, 5)};
  EXPECT_EQ(line_texts(layout_text_lines(three, {}, {}, {}, {}, true, mark_last)), (Texts{"First", "Second"}));
  // Not asked to drop: the hook is not consulted.
  EXPECT_EQ(layout_text_lines(items, {}, {}, {}, {}, false, mark_all).size(), 2u);
}

TEST(PageLayout, PagesInOrderWithTheirRatios) {
  std::vector<TextItem> items = {text_item("three", 50, 700, 40, 10, 3), text_item("one", 50, 700, 40, 10, 1),
                                 text_item("two", 50, 700, 40, 10, 2), text_item("one b", 50, 600, 40, 10, 1)};
  const auto lines = lay_out(items, {}, {}, {}, {{2, 0.8f}});
  EXPECT_EQ(line_texts(lines), (Texts{"one", "one b", "two", "three"}));
  EXPECT_EQ(lines[0].gap_ratio, 0.1f);
  EXPECT_EQ(lines[2].gap_ratio, 0.8f);
}

TEST(PageLayout, PageNumbersSteerNothingButStay) {
  // A left column, then a right one, and a page number: 19 items without
  // the number are too few for columns; with it the columns are tried and
  // judged no column layout. Either way the two stretches of prose read one
  // after the other, as a text frame beside the body does, and the number
  // stays.
  std::vector<TextItem> items;
  for (int r = 0; r < 10; ++r) items.push_back(text_item("Left column words " + std::to_string(r), 50, 700 - 14.0f * r, 250));
  for (int r = 0; r < 9; ++r) items.push_back(text_item("Right column words " + std::to_string(r), 340, 700 - 14.0f * r, 250));
  items.push_back(text_item("12", 300, 730, 10));
  for (const bool counted : {false, true}) {
    const Texts lines = line_texts(counted ? lay_out(items, {}) : lay_out(items));
    ASSERT_EQ(lines.size(), 20u) << counted;
    EXPECT_EQ(lines[0], "12") << counted;
    EXPECT_EQ(lines[1], "Left column words 0") << counted;
    EXPECT_EQ(lines[10], "Left column words 9") << counted;
    EXPECT_EQ(lines[11], "Right column words 0") << counted;
  }
  // Rows of short cells are no prose: the judged-out columns join by row.
  std::vector<TextItem> cells;
  for (int r = 0; r < 10; ++r) cells.push_back(text_item("Item " + std::to_string(r), 50, 700 - 14.0f * r, 250));
  for (int r = 0; r < 9; ++r) cells.push_back(text_item("Cost " + std::to_string(r), 340, 700 - 14.0f * r, 250));
  cells.push_back(text_item("12", 300, 730, 10));
  const Texts rows = line_texts(lay_out(cells, {}));
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[1], "Item 0|Cost 0");
  // Only page numbers: laid out plainly.
  EXPECT_EQ(line_texts(lay_out({text_item("7", 300, 40, 10)})), (Texts{"7"}));
}

TEST(PageLayout, ChartLabelsLeftOutOfColumnDetection) {
  const std::vector<TextItem> items = two_columns(30, 30);
  EXPECT_EQ(lay_out(items).size(), 60u);  // two columns
  const PageRegions chart = {{1, {{330, 200, 600, 710}}}};
  const auto lines = lay_out(items, numbers_in_margins, chart);
  ASSERT_EQ(lines.size(), 30u);  // one column: the labels rejoin their rows
  EXPECT_EQ(line_texts(lines)[0], "Left column words 0|Right column words 0");
  // An empty list of charts: the columns stand.
  EXPECT_EQ(lay_out(items, numbers_in_margins, {{1, {}}}).size(), 60u);
}

TEST(PageLayout, FigureBandsOnlyWithoutCharts) {
  std::vector<TextItem> items;
  for (int r = 0; r < 6; ++r) {
    const float y = 320 - 14.0f * r;
    items.push_back(text_item("the left legend text " + std::to_string(r), 50, y, 200));
    items.push_back(text_item("the right legend text " + std::to_string(r), 280, y, 220));
  }
  const PageRegions picture = {{1, {{75, 400, 475, 800}}}};
  const Texts band = line_texts(lay_out(items, numbers_in_margins, {}, picture));
  ASSERT_EQ(band.size(), 12u);
  EXPECT_EQ(band[1], "the left legend text 1");
  const Texts no_band = line_texts(lay_out(items, numbers_in_margins, {{1, {}}}, picture));
  ASSERT_EQ(no_band.size(), 6u);
  EXPECT_EQ(no_band[0], "the left legend text 0|the right legend text 0");
}

TEST(PageLayout, EveryItemPlacedWhateverItsNumbers) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<TextItem> items = two_columns(30, 30);
  const float values[] = {nan, inf, -inf, 0, 1e30f, -1e30f, 300};
  for (float x : values)
    for (float y : values)
      for (float w : values) items.push_back(text_item("odd piece", x, y, w, w));
  const std::size_t n = items.size();
  const PageRegions boxes = {{1, {{nan, 0, inf, 100}, {-inf, -inf, inf, inf}, {75, 400, 475, 800}}}};
  for (const PageRegions& charts : {PageRegions{}, boxes}) {
    std::size_t placed = 0;
    for (const auto& line : lay_out(items, numbers_in_margins, charts, boxes)) placed += line.items.size();
    EXPECT_EQ(placed, n);
  }
}

}  // namespace
