#include "tables/boxed/rect_clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Big boxes that would fill more cells than a page ever needs are indexed
// apart: they still join each other and the small boxes they touch, and a
// table of small boxes elsewhere comes out as before.
TEST(RectClusters, ManyBigBoxes) {
  std::vector<NormRect> boxes;
  for (int i = 0; i < 300; ++i) boxes.push_back({static_cast<float>(i % 20) * 5, static_cast<float>(i / 20) * 5, 4000, 4000});
  // A row of three bands of 300-point boxes, 6 apart.
  for (int i = 0; i < 3; ++i) boxes.push_back({static_cast<float>(i) * 306, 5000, 300, 300});
  // A small box touching the big ones' right edge.
  boxes.push_back({4100, 100, 10, 10});
  // A table of 3 x 3 small boxes far away.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) boxes.push_back({10000.0f + 12.0f * c, 10000.0f + 12.0f * r, 10, 10});
  Groups groups = cluster_rects(boxes, 2);
  std::sort(groups.begin(), groups.end());
  Groups expected(3);
  for (std::size_t i = 0; i < 300; ++i) expected[0].push_back(i);
  expected[0].push_back(303);
  expected[1] = {300, 301, 302};
  for (std::size_t i = 304; i < 313; ++i) expected[2].push_back(i);
  EXPECT_EQ(groups, expected);

  // The table alone gives the same group.
  const std::vector<NormRect> table(boxes.begin() + 304, boxes.end());
  EXPECT_EQ(cluster_rects(table, 2), (Groups{{0, 1, 2, 3, 4, 5, 6, 7, 8}}));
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
