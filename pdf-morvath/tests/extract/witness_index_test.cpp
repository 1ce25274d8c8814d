// The witness index against a plain scan of every point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "extract/layout/witness_index.h"

namespace {

using morvath::WitnessIndex;

TEST(WitnessIndex, AgreesWithAScan) {
  std::mt19937 random(7);
  // About one point in ten gets one of these as its y or its size. NaN and the infinities make the
  // scan's fabs test false, so such a point is never in a box, while -0.0 and 1e30 behave as
  // ordinary numbers.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), -0.0f, 1e30f};
  for (int round = 0; round < 60; ++round) {
    const std::size_t n = random() % 70;
    std::vector<WitnessIndex::Point> points;
    for (std::size_t i = 0; i < n; ++i) {
      WitnessIndex::Point p{static_cast<float>(random() % 20) * 0.75f, static_cast<float>(random() % 8) * 0.5f,
                            static_cast<std::uint32_t>(random() % 5)};
      if (random() % 10 == 0) p.y = odd[random() % 5];
      if (random() % 10 == 0) p.size = odd[random() % 5];
      points.push_back(p);
    }
    const WitnessIndex index(points);
    for (int q = 0; q < 200; ++q) {
      const float y = static_cast<float>(random() % 24) * 0.75f - 1;
      const float size = static_cast<float>(random() % 10) * 0.5f - 0.5f;
      const std::uint32_t page = random() % 5;
      // Pages run from 0 to 4, so other can be 5, a page no point has.
      const std::uint32_t other = page + 1;
      auto in_box = [&](const WitnessIndex::Point& p) {
        return std::fabs(y - p.y) < 3 && std::fabs(size - p.size) < 1;
      };
      auto found = [&](std::initializer_list<std::uint32_t> excluded) {
        // Each pair of predicates bounds one coordinate from both sides, matching in_box's open
        // bounds of 3 on y and 1 on size.
        return index.any_in([&](float b) { return y - b < 3; }, [&](float b) { return y - b > -3; },
                            [&](float s) { return size - s < 1; }, [&](float s) { return size - s > -1; },
                            excluded);
      };
      // The scan records whether any point lies in the box, whether one lies on a page other than
      // page, and whether one lies on neither page. Each answer from any_in must match these.
      bool any = false;
      bool not_page = false;
      bool neither = false;
      for (const auto& p : points) {
        if (!in_box(p)) continue;
        any = true;
        not_page |= p.page != page;
        neither |= p.page != page && p.page != other;
      }
      ASSERT_EQ(found({}), any) << round << ' ' << q;
      ASSERT_EQ(found({page}), not_page) << round << ' ' << q;
      ASSERT_EQ(found({page, other}), neither) << round << ' ' << q;
    }
  }
}

}  // namespace
