#pragma once
// Decimal digit strings of doubles, the one rounding rule of every number a
// workbook shows: 15 significant digits taken from the exact binary value,
// then half away from zero at the places shown. Never locale-dependent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace converter {

// v > 0 and finite, written d.dddddddddddddd × 10^exponent.
struct SignificantDigits {
  char digits[15];
  int exponent = 0;
};
SignificantDigits fifteen_digits(double v);

// The decimal exponent of the shortest digit string that reads back as v
// (v > 0 and finite).
int shortest_exponent(double v);

// A magnitude at `places` decimal places: the digits before the point
// (possibly none, no leading zeros) and exactly `places` after it. Nothing
// for more than 512 places or a value that is not finite.
struct FixedDigits {
  std::string integer;
  std::string fraction;
};
inline constexpr std::uint32_t max_decimal_places = 512;
std::optional<FixedDigits> fixed_digits(double v, std::uint32_t places);

// The General display: 15 significant digits, then the fewest digits that
// read back, positional, "-" before negative values; "inf", "-inf", "NaN".
std::string numformat_general(double x);

// A decimal number as the workbook formats write them: optional sign,
// digits with an optional point, optional exponent; or inf, infinity, nan
// in any case. Out-of-range values become infinite or zero.
std::optional<double> read_decimal_number(std::string_view text);

}  // namespace converter
