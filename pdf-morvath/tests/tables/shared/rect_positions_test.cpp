#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tables/heuristic_items.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {
namespace {

using morvath::testing::word;

TEST(ClusterPositions, KeepsTheFirstOfEachRunMeasuredFromTheLastKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> in;
    float tolerance;
    std::vector<float> out;
  };
  const Case cases[] = {
      {{}, 3, {}},
      {{7}, 3, {7}},
      {{10, 12, 14, 16}, 3, {10, 14}},
      {{16, 10, 14, 12}, 3, {10, 14}},
      {{0, 3}, 3, {0}},
      {{0, 3.5f}, 3, {0, 3.5f}},
  };
  for (const Case& c : cases) EXPECT_EQ(cluster_positions(c.in, c.tolerance), c.out);
  // NaN is always kept and sorts by the total order, after every number.
  const std::vector<float> with_nan = cluster_positions(std::vector<float>{5, nan, 4, nan}, 3);
  ASSERT_EQ(with_nan.size(), 3u);
  EXPECT_EQ(with_nan[0], 4);
  EXPECT_TRUE(std::isnan(with_nan[1]) && std::isnan(with_nan[2]));
}

TEST(ClusterPositionsAdaptive, FragmentsCountOnceAndSupportDecides) {
  struct Case {
    const char* what;
    std::vector<TextItem> items;
    std::vector<float> out;
  };
  std::vector<TextItem> forty;
  for (int i = 0; i < 20; ++i) {
    forty.push_back(word("a", 100, 700 - 12.0f * i, 10, 10));
    forty.push_back(word("b", 300, 700 - 12.0f * i, 10, 10));
  }
  const Case cases[] = {
      {"nothing", {}, {}},
      {"gap 1 joins: one start, two items within 50", {word("ab", 100, 700, 10, 10), word("cd", 111, 700, 10, 10)}, {100}},
      {"gap 2 does not join", {word("ab", 100, 700, 10, 10), word("cd", 112, 700, 10, 10)}, {106}},
      {"spacing 5 gives tolerance 15 and one group",
       {word("a", 100, 700, 10, 1), word("b", 105, 680, 10, 1), word("c", 110, 660, 10, 1)},
       {105}},
      {"two well-supported columns", forty, {100, 300}},
  };
  for (const Case& c : cases) {
    std::vector<ItemRef> refs;
    for (std::size_t i = 0; i < c.items.size(); ++i) refs.emplace_back(i, &c.items[i]);
    EXPECT_EQ(cluster_positions_adaptive(refs), c.out) << c.what;
  }
}

TEST(BandMidpoints, CentresOfTheRange) {
  const std::vector<float> edges{0, 10, 30};
  EXPECT_EQ(band_midpoints(edges, 0, 2), (std::vector<float>{5, 20}));
  EXPECT_TRUE(band_midpoints(edges, 1, 1).empty());
}

TEST(HasDominantCell, OneCellWithMostOfTheWords) {
  auto words = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "w ";
    return s;
  };
  struct Case {
    CellRows grid;
    bool dominant;
  };
  const Case cases[] = {
      {{{words(100), words(60)}, {words(50), ""}}, true},
      {{{words(60), words(60)}, {words(60), words(60)}}, false},
      {{{words(59), ""}}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_dominant_cell(c.grid), c.dominant);
}

}  // namespace
}  // namespace morvath::tables
