#pragma once
// Number helpers shared by every area: conversions and counts that never hit
// undefined behaviour or wrap, and a total order that std::sort can rely on
// with NaN present.

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kolvex {

// Saturating float-to-integer conversion: NaN gives 0, out-of-range values
// clamp to the target's limits, everything else truncates towards zero.
template <class Int, class Float>
constexpr Int saturating_cast(Float v) {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  if (std::isnan(v)) return 0;
  constexpr Int lo = std::numeric_limits<Int>::min();
  constexpr Int hi = std::numeric_limits<Int>::max();
  // Comparisons are made in long double so that the bounds are exact.
  const long double x = static_cast<long double>(v);
  if (x <= static_cast<long double>(lo)) return lo;
  if (x >= static_cast<long double>(hi)) return hi;
  return static_cast<Int>(x);
}

// Unsigned sum and product that stop at the type's maximum instead of
// wrapping: budgets and counters compare the result against a limit.
template <std::unsigned_integral Int>
constexpr Int saturating_add(Int a, Int b) {
  constexpr Int hi = std::numeric_limits<Int>::max();
  return a > hi - b ? hi : a + b;
}
template <std::unsigned_integral Int>
constexpr Int saturating_mul(Int a, Int b) {
  constexpr Int hi = std::numeric_limits<Int>::max();
  return b != 0 && a > hi / b ? hi : a * b;
}

// A double as a float; values past the float range become infinite rather
// than an undefined conversion.
inline float narrow_to_float(double v) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (std::fabs(v) > std::numeric_limits<float>::max()) return v > 0 ? infinity : -infinity;
  return static_cast<float>(v);
}

// IEEE 754 totalOrder: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
inline std::int64_t total_order_key(double v) {
  std::int64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}
inline std::int32_t total_order_key(float v) {
  std::int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

template <class Float>
std::strong_ordering total_cmp(Float a, Float b) {
  return total_order_key(a) <=> total_order_key(b);
}

// Strict weak ordering for std::sort and friends.
struct TotalLess {
  template <class Float>
  bool operator()(Float a, Float b) const {
    return total_order_key(a) < total_order_key(b);
  }
};

}  // namespace kolvex
