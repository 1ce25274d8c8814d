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

TEST(SaturatingArithmetic, StopsAtTheMaximum) {
  struct Case {
    std::uint64_t a, b, sum, product;
  } cases[] = {
      {0, 0, 0, 0},
      {2, 3, 5, 6},
      {0, UINT64_MAX, UINT64_MAX, 0},
      {UINT64_MAX, 0, UINT64_MAX, 0},
      {UINT64_MAX - 1, 1, UINT64_MAX, UINT64_MAX - 1},
      {UINT64_MAX - 1, 2, UINT64_MAX, UINT64_MAX},
      {1, UINT64_MAX, UINT64_MAX, UINT64_MAX},
      {UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX},
      {1ull << 32, 1ull << 32, 1ull << 33, UINT64_MAX},
      {(1ull << 32) - 1, (1ull << 32) + 1, 1ull << 33, UINT64_MAX},
      {UINT64_MAX / 3, 3, UINT64_MAX / 3 + 3, UINT64_MAX},  // exactly the maximum
      {UINT64_MAX / 3 + 1, 3, UINT64_MAX / 3 + 4, UINT64_MAX},
      {UINT64_MAX / 2, 2, UINT64_MAX / 2 + 2, UINT64_MAX - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kolvex::saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(kolvex::saturating_add(c.b, c.a), c.sum) << c.b << " + " << c.a;
    EXPECT_EQ(kolvex::saturating_mul(c.a, c.b), c.product) << c.a << " * " << c.b;
    EXPECT_EQ(kolvex::saturating_mul(c.b, c.a), c.product) << c.b << " * " << c.a;
  }
  // Narrow types saturate at their own maximum, not at that of int.
  EXPECT_EQ(kolvex::saturating_add<std::uint32_t>(UINT32_MAX - 5, 6), UINT32_MAX);
  EXPECT_EQ(kolvex::saturating_add<std::uint32_t>(UINT32_MAX - 5, 5), UINT32_MAX);
  EXPECT_EQ(kolvex::saturating_add<std::uint32_t>(UINT32_MAX - 5, 4), UINT32_MAX - 1);
  EXPECT_EQ(kolvex::saturating_add<std::uint8_t>(200, 56), 255);
  EXPECT_EQ(kolvex::saturating_add<std::uint8_t>(200, 55), 255);
  EXPECT_EQ(kolvex::saturating_add<std::uint8_t>(200, 54), 254);
  EXPECT_EQ(kolvex::saturating_mul<std::uint8_t>(16, 16), 255);
  EXPECT_EQ(kolvex::saturating_mul<std::uint8_t>(15, 17), 255);
  EXPECT_EQ(kolvex::saturating_mul<std::uint8_t>(127, 2), 254);
  static_assert(kolvex::saturating_add<std::uint16_t>(65535, 1) == 65535);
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
