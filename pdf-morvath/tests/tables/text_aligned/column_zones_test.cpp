#include "tables/text_aligned/column_zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace morvath::tables {
namespace {

TEST(ColumnZones, RangesCoveredByMoreThanStrayRows) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<RowSpan> spans;
    std::size_t stray_rows;
    std::vector<Zone> zones;
  } cases[] = {
      {"two columns", {{0, 10, 20}, {1, 12, 18}, {0, 40, 50}, {1, 42, 55}}, 0, {{10, 20}, {40, 55}}},
      {"a centred cell joins the column it overlaps", {{0, 40, 60}, {1, 45, 50}, {2, 10, 20}, {2, 50, 58}}, 0,
       {{10, 20}, {40, 60}}},
      {"one row bridging a gap is stray", {{0, 10, 50}, {1, 10, 20}, {1, 40, 50}, {2, 12, 20}, {2, 41, 50}}, 1,
       {{10, 20}, {40, 50}}},
      {"two rows bridging it are not", {{0, 10, 50}, {1, 10, 50}, {2, 10, 20}, {2, 40, 50}}, 1, {{10, 50}}},
      {"a row's own overlapping spans count once", {{0, 10, 30}, {0, 20, 40}, {1, 50, 60}}, 0, {{10, 40}, {50, 60}}},
      {"touching spans leave one zone", {{0, 10, 20}, {1, 20, 30}}, 0, {{10, 30}}},
      {"empty, reversed and not finite spans are left out", {{0, 5, 5}, {0, 9, 8}, {0, nan, 3}, {0, 1, inf}, {1, 10, 20}}, 0,
       {{10, 20}}},
  };
  for (const Case& c : cases) EXPECT_EQ(column_zones(c.spans, c.stray_rows), c.zones) << c.name;
}

TEST(ColumnZones, ZoneOfARange) {
  const std::vector<Zone> zones = {{10, 20}, {40, 60}, {80, 90}};
  struct Case {
    const char* name;
    float left, right;
    std::optional<std::size_t> zone;
  } cases[] = {
      {"inside", 42, 50, 1},
      {"overlapping two, the larger share wins", 15, 50, 1},
      {"between zones, nearest within reach", 63, 66, 1},
      {"a point inside", 85, 85, 2},
      {"beyond reach", 200, 210, std::nullopt},
      {"not finite", std::numeric_limits<float>::quiet_NaN(), 5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zone_of(zones, c.left, c.right, 10.0f), c.zone) << c.name;
  EXPECT_EQ(zone_of({}, 1, 2, 10.0f), std::nullopt);
}

}  // namespace
}  // namespace morvath::tables
