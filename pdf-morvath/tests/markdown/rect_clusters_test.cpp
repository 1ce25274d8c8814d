#include "tables/rect_clusters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace morvath {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

TEST(RectClusters, TouchingWithinSixPoints) {
  struct Case {
    const char* name;
    std::vector<NormRect> boxes;
    std::size_t min_size;
    Groups expected;
  } cases[] = {
      {"empty", {}, 1, {}},
      {"one box", {{0, 0, 10, 10}}, 1, {{0}}},
      {"6 points apart join", {{0, 0, 10, 10}, {16, 0, 10, 10}}, 2, {{0, 1}}},
      {"6.5 points apart stay apart", {{0, 0, 10, 10}, {16.5f, 0, 10, 10}}, 2, {}},
      {"corners meet", {{0, 0, 10, 10}, {16, 16, 10, 10}}, 2, {{0, 1}}},
      {"a chain is one group", {{0, 0, 10, 10}, {14, 0, 10, 10}, {28, 0, 10, 10}}, 3, {{0, 1, 2}}},
      {"five touching boxes under a minimum of six",
       {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}, {30, 0, 10, 10}, {40, 0, 10, 10}},
       6,
       {}},
      // Boxes 5 and 6 meet first and 5 becomes the root of their group.
      {"groups ordered by root",
       {{300, 300, 10, 10}, {300, 100, 10, 10}, {68, 10, 10, 10}, {500, 500, 10, 10}, {512, 500, 10, 10},
        {14, 10, 48, 10}, {0, 10, 10, 10}},
       2,
       {{3, 4}, {2, 5, 6}}},
      {"groups ordered by root, minimum three",
       {{300, 300, 10, 10}, {300, 100, 10, 10}, {68, 10, 10, 10}, {500, 500, 10, 10}, {512, 500, 10, 10},
        {14, 10, 48, 10}, {0, 10, 10, 10}},
       3,
       {{2, 5, 6}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cluster_rects(c.boxes, c.min_size), c.expected) << c.name;
}

TEST(RectClusters, GroupsStopGrowingAt2000) {
  const std::vector<NormRect> boxes(2500, NormRect{10, 10, 20, 20});
  const Groups groups = cluster_rects(boxes, 1);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].size(), 2000u);
  EXPECT_EQ(groups[0].front(), 0u);
  EXPECT_EQ(groups[1].size(), 500u);
  EXPECT_EQ(groups[1].front(), 2000u);
}

TEST(RectClusters, LargeBoxes) {
  // A wide box joins small boxes along its whole length.
  std::vector<NormRect> wide = {{0, 0, 5000, 10}, {100, 12, 10, 10}, {4900, -12, 10, 10}, {2500, 40, 10, 10}};
  EXPECT_EQ(cluster_rects(wide, 2), (Groups{{0, 1, 2}}));

  // Tall and wide boxes crossing each other join only while the pairs are few.
  const auto crossing = [](std::size_t tall, std::size_t wides) {
    std::vector<NormRect> boxes;
    for (std::size_t i = 0; i < tall; ++i) boxes.push_back({static_cast<float>(i) * 100.0f, 0, 10, 20000});
    for (std::size_t i = 0; i < wides; ++i) boxes.push_back({0, static_cast<float>(i) * 100.0f + 50.0f, 20000, 10});
    return cluster_rects(boxes, 1).size();
  };
  EXPECT_EQ(crossing(100, 100), 1u);
  EXPECT_EQ(crossing(200, 100), 300u);
}

TEST(RectClusters, NanBoxesNeitherAbortNorLoop) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<NormRect> boxes = {{nan, 0, 10, 10}, {0, nan, 10, 10}, {0, 0, nan, nan}, {0, 0, inf, 10},
                                 {-inf, -inf, inf, inf}, {0, 0, 10, 10}, {1e30f, 1e30f, 1e30f, 1e30f}};
  const Groups groups = cluster_rects(boxes, 1);
  std::size_t members = 0;
  for (const auto& g : groups) members += g.size();
  EXPECT_EQ(members, boxes.size());
}

}  // namespace
}  // namespace morvath
