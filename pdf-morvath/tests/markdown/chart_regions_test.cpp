#include "markdown/chart_regions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_item;

TEST(ChartRegions, WhichTextBelongsToAChart) {
  const std::vector<ChartRegion> region = {{100, 100, 300, 250}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    TextItem item;
    bool claimed;
  } cases[] = {
      {"a short label 5 below", md_item("Q1", 110, 95, 12, 1, 8), true},
      {"the same label 26 below", md_item("Q1", 110, 74, 12, 1, 8), false},
      {"a caption 18 below", md_item("Figure 3: Sales by quarter", 110, 82, 150, 1, 9), true},
      {"a caption 21 below", md_item("Figure 3: Sales by quarter", 110, 79, 150, 1, 9), false},
      {"a long line 10 below, wider than three quarters of the box",
       md_item("the quarterly figures rose steadily over the year", 110, 90, 180, 1, 9), false},
      {"the same line inside the box's height", md_item("the quarterly figures rose steadily over the year", 110,
                                                         200, 180, 1, 9),
       true},
      {"a hyphen 5 below", md_item("- ", 150, 95, 5), false},
      {"a hyphen inside the box", md_item("- ", 150, 150, 5), true},
      {"a bullet 5 above", md_item("\u2022", 150, 255, 5), false},
      {"a label far to the right", md_item("Q1", 330, 95, 12, 1, 8), false},
      {"a NaN baseline", md_item("Q1", 110, nan, 12, 1, 8), false},
      {"a NaN x", md_item("Q1", nan, 150, 12, 1, 8), false},
  };
  for (const Case& c : cases) EXPECT_EQ(item_in_chart_region(c.item, region), c.claimed) << c.name;

  // No region claims nothing, and every item stays outside.
  const std::vector<TextItem> items = {cases[0].item, cases[1].item};
  EXPECT_FALSE(item_in_chart_region(items[0], {}));
  EXPECT_EQ(items_outside_chart_regions(items, {}).size(), 2u);
  const std::vector<TextItem> outside = items_outside_chart_regions(items, region);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].y, 74.0f);
}

// Prose in two columns at x 50 and 320, twelve lines each.
std::vector<TextItem> two_columns() {
  std::vector<TextItem> items;
  for (int r = 0; r < 12; ++r)
    for (const float x : {50.0f, 320.0f})
      items.push_back(md_item("words of running prose text here", x, 700.0f - 14.0f * static_cast<float>(r), 200));
  return items;
}

// The per-page index answers as the plain test does, odd values included.
TEST(ChartRegions, IndexAgreesWithThePlainTest) {
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const auto coordinate = [&] { return static_cast<float>(next() >> 8 & 1023) - 100.0f; };
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f};
  std::vector<ChartRegion> regions;
  for (int i = 0; i < 60; ++i) {
    const float x = coordinate(), y = coordinate();
    const float w = static_cast<float>(next() >> 8 & 127), h = static_cast<float>(next() >> 8 & 63);
    regions.push_back(i % 15 == 0 ? ChartRegion{x, odd[i / 15 % 4], x + w, y + h}
                      : i % 7 == 0 ? ChartRegion{x + w, y, x, y + h}  // turned around
                                    : ChartRegion{x, y, x + w, y + h});
  }
  const char* texts[] = {"Q1", "- ", "Figure 2: Costs by year", "a much longer line of running prose text", "\u2022"};
  const ChartRegionIndex index(regions);
  int claimed = 0;
  for (int i = 0; i < 3000; ++i) {
    TextItem item = md_item(texts[next() >> 8 & 3 ? (next() >> 8) % 5 : 0], coordinate(), coordinate(),
                            static_cast<float>(next() >> 8 & 255), 1, static_cast<float>(next() >> 8 & 15));
    if (i % 97 == 0) item.y = odd[i / 97 % 4];
    ASSERT_EQ(index.claims(item), item_in_chart_region(item, regions)) << i;
    claimed += index.claims(item);
  }
  // Both answers were put to the test.
  EXPECT_GT(claimed, 300);
  EXPECT_LT(claimed, 2700);
}

TEST(ChartRegions, ChartBesideColumns) {
  const std::vector<TextItem> items = two_columns();
  const std::optional<float> split = chart_beside_columns_split(std::vector<ChartRegion>{{60, 300, 540, 500}}, items);
  ASSERT_TRUE(split);
  EXPECT_FLOAT_EQ(*split, 185.0f);
  // Too little room on the left of the split.
  EXPECT_FALSE(chart_beside_columns_split(std::vector<ChartRegion>{{150, 300, 540, 500}}, items));
  // Two regions, or none.
  EXPECT_FALSE(chart_beside_columns_split(std::vector<ChartRegion>{{60, 300, 540, 500}, {60, 100, 540, 200}}, items));
  EXPECT_FALSE(chart_beside_columns_split({}, items));
}

TEST(ChartRegions, TwoColumnsLeftThenRight) {
  const std::vector<TextLine> lines = layout_two_columns(two_columns(), 185.0f, {}, {}, {});
  ASSERT_EQ(lines.size(), 24u);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].items.front().x, i < 12 ? 50.0f : 320.0f) << i;

  // Only right-hand items: only the right pass runs.
  std::vector<TextItem> right;
  for (const TextItem& i : two_columns())
    if (i.x > 300) right.push_back(i);
  EXPECT_EQ(layout_two_columns(right, 185.0f, {}, {}, {}).size(), 12u);
}

}  // namespace
}  // namespace morvath::markdown
