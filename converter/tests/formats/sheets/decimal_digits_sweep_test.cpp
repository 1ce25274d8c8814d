// Digit strings of many values against a reference built from printf: the
// fifteen-digit form, rounding half away from zero at the places shown, and
// the General display (fewest digits that read back, positional).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formats/sheets/cells/decimal_digits.h"

namespace converter {
namespace {

// v > 0: its 15 significant digits and the decimal exponent of the first.
void fifteen(double v, std::string& digits, int& exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  exponent = std::atoi(p + 1);
}

FixedDigits reference_fixed(double v, std::uint32_t places) {
  FixedDigits out;
  std::string s;
  if (v != 0) {
    std::string d;
    int e = 0;
    fifteen(v, d, e);
    const long shift = static_cast<long>(e) - 14 + static_cast<long>(places);
    if (shift >= 0) {
      s = d + std::string(static_cast<std::size_t>(shift), '0');
    } else if (-shift <= 15) {
      const std::size_t keep = static_cast<std::size_t>(15 + shift);
      s = d.substr(0, keep);
      if (d[keep] >= '5') {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {
          s.insert(s.begin(), '1');
        } else {
          ++s[i - 1];
        }
      }
    }
    while (!s.empty() && s.front() == '0') s.erase(0, 1);
  }
  if (s.size() < places) s.insert(0, places - s.size(), '0');
  out.integer = s.substr(0, s.size() - places);
  out.fraction = s.substr(s.size() - places);
  return out;
}

std::string reference_general(double x) {
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  std::string out = x < 0 ? "-" : "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
  const double back = std::strtod(buf, nullptr);
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, back);
    if (std::strtod(buf, nullptr) == back) break;
  }
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  const int e = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  if (e >= count - 1) return out + digits + std::string(static_cast<std::size_t>(e - (count - 1)), '0');
  if (e < 0) return out + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
  return out + digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + digits.substr(static_cast<std::size_t>(e + 1));
}

std::vector<double> sweep_values() {
  std::vector<double> values = {1e15,  1e15 - 1, 1e15 - 0.5, 999999999999999.9, 0.1,   0.3,   0.1 + 0.2,
                                 1e-7,  5e-16,    9.5e-16,    123456789012345.6, 2.675, 1.005, 0.125,
                                 0.005, 4503599627370497.0,   9007199254740993.0, 1e22,  1e-300};
  std::mt19937_64 rng(1215);
  while (values.size() < 60000) {
    const std::uint64_t n = rng() % 2000000000000000ull;
    const int k = static_cast<int>(rng() % 18);
    switch (values.size() % 3) {
      case 0: values.push_back(static_cast<double>(n) / std::pow(10.0, k)); break;  // short decimals
      case 1: values.push_back(static_cast<double>(n % 100000) / std::pow(10.0, k % 6)); break;
      default: values.push_back(std::fabs(std::bit_cast<double>(rng() >> 2))); break;  // any magnitude
    }
  }
  return values;
}

TEST(DecimalDigitsSweep, FixedDigitsMatchTheFifteenDigitRounding) {
  for (const double v : sweep_values()) {
    if (!std::isfinite(v) || v == 0) continue;
    for (const std::uint32_t places : {0u, 1u, 2u, 3u, 5u, 9u, 15u, 16u, 20u}) {
      const auto got = fixed_digits(v, places);
      ASSERT_TRUE(got) << v;
      const FixedDigits want = reference_fixed(v, places);
      ASSERT_EQ(got->integer, want.integer) << v << " at " << places;
      ASSERT_EQ(got->fraction, want.fraction) << v << " at " << places;
    }
  }
}

TEST(DecimalDigitsSweep, GeneralDisplayMatchesTheShortestReadBack) {
  for (const double v : sweep_values()) {
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(numformat_general(v), reference_general(v)) << v;
    ASSERT_EQ(numformat_general(-v), reference_general(-v)) << v;
  }
}

}  // namespace
}  // namespace converter
