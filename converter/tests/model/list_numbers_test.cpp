#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/list_numbers.h"

namespace {

using converter::ListStyle;

TEST(ListMarkers, Labels) {
  struct Case {
    ListStyle style;
    std::uint64_t n;
    const char* expected;
  } cases[] = {
      {ListStyle::Bullet, 7, "-"},
      {ListStyle::Decimal, 3, "3."},
      {ListStyle::Decimal, 0, "0."},
      {ListStyle::Decimal, std::numeric_limits<std::uint64_t>::max(), "18446744073709551615."},
      {ListStyle::LowerAlpha, 28, "ab."},
      {ListStyle::UpperAlpha, 27, "AA."},
      {ListStyle::LowerAlpha, 0, "0."},
      {ListStyle::LowerRoman, 1994, "mcmxciv."},
      {ListStyle::UpperRoman, 4, "IV."},
      {ListStyle::LowerRoman, 3999, "mmmcmxcix."},
      {ListStyle::LowerRoman, 4000, "4000."},
      {ListStyle::UpperRoman, 0, "0."},
      {static_cast<ListStyle>(9), 5, "-."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(converter::list_marker_label(c.style, c.n), c.expected);
  }
}

TEST(ListMarkers, AlphaIsBijectiveBase26) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {1, "a"}, {26, "z"}, {27, "aa"}, {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}, {0, "0"},
  };
  for (const auto& [n, s] : cases) EXPECT_EQ(converter::format_alpha_number(n), s) << n;
  // The largest value still fits and ends where base 26 says.
  const std::string big = converter::format_alpha_number(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(big.size(), 14u);
  EXPECT_EQ(converter::format_list_number(ListStyle::Bullet, 3), "-");
  EXPECT_EQ(converter::format_list_number(ListStyle::UpperAlpha, 52), "AZ");
  EXPECT_EQ(converter::format_roman_number(49), "xlix");
}

}  // namespace
