#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "base/numeric.h"

namespace {

using kolvex::saturating_cast;

TEST(SaturatingCast, ClampsAndMapsNanToZero) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saturating_cast<std::int32_t>(std::nan("")), 0);
  EXPECT_EQ(saturating_cast<std::int32_t>(inf), INT32_MAX);
  EXPECT_EQ(saturating_cast<std::int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(saturating_cast<std::int32_t>(3e9), INT32_MAX);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-1.5), 0);
  EXPECT_EQ(saturating_cast<std::uint8_t>(300.0f), 255);
  EXPECT_EQ(saturating_cast<std::int64_t>(-2.9), -2);
  EXPECT_EQ(saturating_cast<std::int64_t>(1e300), INT64_MAX);
  EXPECT_EQ(saturating_cast<std::uint64_t>(1.8446744073709552e19), UINT64_MAX);
}

TEST(TotalOrder, SortsNanAndSignedZeroDeterministically) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v{nan, 1.0, -0.0, -inf, 0.0, -nan, inf, -1.0};
  std::sort(v.begin(), v.end(), kolvex::TotalLess{});
  ASSERT_TRUE(std::isnan(v.front()) && std::signbit(v.front()));
  EXPECT_EQ(v[1], -inf);
  EXPECT_EQ(v[2], -1.0);
  EXPECT_TRUE(v[3] == 0.0 && std::signbit(v[3]));
  EXPECT_TRUE(v[4] == 0.0 && !std::signbit(v[4]));
  EXPECT_EQ(v[5], 1.0);
  EXPECT_EQ(v[6], inf);
  EXPECT_TRUE(std::isnan(v[7]) && !std::signbit(v[7]));
  EXPECT_EQ(kolvex::total_cmp(1.0f, 2.0f), std::strong_ordering::less);
}

}  // namespace
