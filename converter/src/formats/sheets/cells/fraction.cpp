/*
 * Finds the closest fraction to a double under a denominator bound. The value is first made an
 * exact reduced ratio, an odd integer over a power of two, then expanded as a continued fraction
 * in 128-bit arithmetic that keeps the last two convergents. When the next convergent would
 * overflow 64 bits or pass the bound, the best semiconvergent is weighed against the last
 * convergent; Wide, multiply and less serve only the tie in that weighing.
 */
#include "formats/sheets/cells/fraction.h"

#include <cmath>
#include <limits>

namespace converter {
namespace {

using u128 = unsigned __int128;
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// a × b as a 192-bit number (three 64-bit limbs, low first).
struct Wide {
  std::uint64_t limb[3] = {0, 0, 0};
};
Wide multiply(u128 a, std::uint64_t b) {
  const u128 low = static_cast<u128>(static_cast<std::uint64_t>(a)) * b;
  const u128 high = static_cast<u128>(static_cast<std::uint64_t>(a >> 64)) * b;
  Wide w;
  w.limb[0] = static_cast<std::uint64_t>(low);
  const u128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
  w.limb[1] = static_cast<std::uint64_t>(middle);
  w.limb[2] = static_cast<std::uint64_t>((middle >> 64) + (high >> 64));
  return w;
}
bool less(const Wide& a, const Wide& b) {
  for (int k = 2; k >= 0; --k) {
    if (a.limb[k] != b.limb[k]) return a.limb[k] < b.limb[k];
  }
  return false;
}

}  // namespace

Fraction best_fraction(double f, std::uint64_t largest) {
  if (!(f > 0) || !std::isfinite(f)) return {0, 1};
  // f = M / 2^k exactly, M odd or k = 0.
  int exp = 0;
  const double mantissa = std::frexp(f, &exp);
  auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  long k = 53 - static_cast<long>(exp);
  while (k > 0 && (m & 1) == 0) m >>= 1, --k;
  // Beyond 127 the shift into 128 bits would overflow.
  if (k > 127) return {0, 1};
  if (k < 0) return {0, 1};  // beyond any denominator's reach; callers keep f below 2^50

  u128 n = m;
  u128 d = static_cast<u128>(1) << k;
  std::uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  u128 a = 0, r = 0;
  while (true) {
    if (d == 0) return {p1, q1};
    a = n / d;
    r = n - a * d;
    if (a > u64_max) break;
    const u128 q2 = static_cast<u128>(q0) + a * q1;
    const u128 p2 = static_cast<u128>(p0) + a * p1;
    if (q2 > u64_max || p2 > u64_max || q2 > largest) break;
    p0 = p1, q0 = q1, p1 = static_cast<std::uint64_t>(p2), q1 = static_cast<std::uint64_t>(q2);
    n = d;
    d = r;
  }
  // No convergent fits only when largest is 0, since the first one always has denominator 1.
  if (q1 == 0) return {0, 1};
  const std::uint64_t steps = (largest - q0) / q1;
  const u128 candidate_p = static_cast<u128>(p0) + static_cast<u128>(steps) * p1;
  const bool eligible = candidate_p <= u64_max;
  const Fraction candidate{static_cast<std::uint64_t>(candidate_p), q0 + steps * q1};
  const u128 twice = static_cast<u128>(steps) * 2;
  // The semiconvergent with `steps` beats the convergent when 2·steps > a and loses when smaller:
  // 0.75 with largest 3 stops at 1/1 with a = 3, steps = 2, so 2/3 wins. At equality r·q1 against
  // d·q0 decides, in 192 bits because each product can pass 128.
  if (twice > a) return eligible ? candidate : Fraction{p1, q1};
  if (twice < a) return {p1, q1};
  if (eligible && less(multiply(r, q1), multiply(d, q0))) return candidate;
  return {p1, q1};
}

}  // namespace converter
