#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/heuristic_items.h"
#include "tables/boxed/bar_chart.h"

namespace morvath::tables {
namespace {

using morvath::testing::word;

std::vector<NormRect> vertical_bars(const std::vector<float>& xs, const std::vector<float>& heights, float width = 20) {
  std::vector<NormRect> bars;
  for (std::size_t i = 0; i < xs.size(); ++i) bars.push_back({xs[i], 100, width, heights[i]});
  return bars;
}

std::vector<NormRect> rotated(const std::vector<NormRect>& bars) {
  std::vector<NormRect> out;
  for (const NormRect& b : bars) out.push_back({b.y, b.x, b.height, b.width});
  return out;
}

TEST(BarChart, SeriesOfBars) {
  const std::vector<float> xs{100, 140, 180, 220, 260};
  const std::vector<float> heights{50, 80, 65, 120, 95};
  std::vector<TextItem> numbers;
  for (std::size_t i = 0; i < xs.size(); ++i) numbers.push_back(word("12.5%", xs[i] + 2, 110, 6, 16));
  std::vector<TextItem> words_inside = numbers;
  for (std::size_t i = 0; i < 2; ++i) words_inside[i].text = "Label";
  struct Case {
    const char* what;
    std::vector<NormRect> boxes;
    std::vector<TextItem> items;
    bool chart;
  };
  const Case cases[] = {
      {"five bars on one baseline", vertical_bars(xs, heights), {}, true},
      {"numbers inside the bars", vertical_bars(xs, heights), numbers, true},
      {"word labels in more than a third", vertical_bars(xs, heights), words_inside, false},
      {"bars 25 apart leave gaps of 5", vertical_bars({100, 125, 150, 175, 200}, heights), {}, false},
      {"lengths within 30%", vertical_bars(xs, {100, 110, 120, 105, 125}), {}, false},
      {"three bars", vertical_bars({100, 140, 180}, {50, 80, 120}), {}, false},
      {"four bars", vertical_bars({100, 140, 180, 220}, {50, 80, 120, 65}), {}, true},
      {"rotated", rotated(vertical_bars(xs, heights)), {}, true},
      {"twins: pairs of equal bars", vertical_bars(xs, {50, 50, 90, 90, 70}), {}, false},
      {"nothing", {}, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_bar_chart(c.items, c.boxes, 1), c.chart) << c.what;
}

TEST(BarChart, AlignedBoxRowsVetoLargeGroups) {
  // Four rows of three touching cells whose edges line up, under a series of
  // bars: a table drawn with boxes, not a chart, once the group has 12 boxes.
  std::vector<NormRect> boxes = vertical_bars({100, 140, 180, 220, 260}, {50, 80, 65, 120, 95});
  std::vector<NormRect> eleven = boxes;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) boxes.push_back({300 + 60.0f * c, 400 + 30.0f * r, 60, 20});
  EXPECT_FALSE(is_bar_chart({}, boxes, 1));
  // With 8 page-sized backgrounds in the group the chart verdict stands.
  std::vector<NormRect> with_backgrounds = boxes;
  for (int i = 0; i < 8; ++i) with_backgrounds.push_back({0, 0, 600, 800});
  EXPECT_TRUE(is_bar_chart({}, with_backgrounds, 1));
  // Eleven boxes are a chart whatever their rows look like.
  for (int c = 0; c < 6; ++c) eleven.push_back({300 + 60.0f * c, 400, 60, 20});
  ASSERT_EQ(eleven.size(), 11u);
  EXPECT_TRUE(is_bar_chart({}, eleven, 1));
}

TEST(BarChart, LabelledStackedBarsEscapeTheTableVeto) {
  // A series of bars, and six rows of three touching segments: the first
  // two rows split differently, the other four line up as a grid would.
  std::vector<NormRect> boxes = vertical_bars({100, 140, 180, 220, 260}, {50, 80, 65, 120, 95});
  std::vector<TextItem> labels;
  const float splits[6][2] = {{60, 50}, {90, 40}, {70, 70}, {70, 70}, {70, 70}, {70, 70}};
  for (int r = 0; r < 6; ++r) {
    const float y = 400 + 40.0f * r;
    boxes.push_back({100, y, splits[r][0], 20});
    boxes.push_back({100 + splits[r][0], y, splits[r][1], 20});
    boxes.push_back({100 + splits[r][0] + splits[r][1], y, 200 - splits[r][0] - splits[r][1], 20});
    labels.push_back(word("Region", 85, y + 6, 8, 12));
  }
  EXPECT_TRUE(is_bar_chart(labels, boxes, 1));
  EXPECT_FALSE(is_bar_chart({}, boxes, 1));
}

}  // namespace
}  // namespace morvath::tables
