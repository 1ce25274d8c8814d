/*
 * Formats list numbers as decimal digits, bijective base-26 letters or roman numerals, appending
 * to a caller's string. The string-returning functions wrap the append ones. Bullets give "-", and
 * roman numbers out of range fall back to decimal.
 */
#include "model/list_numbers.h"

#include <algorithm>
#include <charconv>

namespace converter {

namespace {

void append_alpha(std::string& out, std::uint64_t n, bool upper) {
  if (n == 0) {
    out += '0';
    return;
  }
  char buf[16];  // 26^14 > 2^64
  char* p = buf + sizeof buf;
  const char base = upper ? 'A' : 'a';
  while (n != 0) {
    // Decrementing before each digit makes the notation bijective. For 28: 27 gives 'b' and leaves
    // 1; then 0 gives 'a' and leaves 0. The digits are written from the back, so the result is
    // "ab".
    --n;
    *--p = static_cast<char>(base + n % 26);
    n /= 26;
  }
  out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

void append_roman(std::string& out, std::uint64_t n, bool upper) {
  // Zero and anything above 3999 have no numeral in this table, so they are written in decimal.
  if (n == 0 || n > 3999) {
    append_decimal(out, n);
    return;
  }
  struct Pair {
    std::uint64_t value;
    const char* lower;
    const char* upper;
  };
  static constexpr Pair pairs[] = {{1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"}, {400, "cd", "CD"},
                                   {100, "c", "C"},  {90, "xc", "XC"},  {50, "l", "L"},  {40, "xl", "XL"},
                                   {10, "x", "X"},   {9, "ix", "IX"},   {5, "v", "V"},   {4, "iv", "IV"},
                                   {1, "i", "I"}};
  // The table is read greedily, largest value first, with subtractive pairs included: 1994 gives
  // M, CM, XC, IV, which is "MCMXCIV".
  for (const Pair& p : pairs) {
    while (n >= p.value) {
      out += upper ? p.upper : p.lower;
      n -= p.value;
    }
  }
}

}  // namespace

void append_decimal(std::string& out, std::uint64_t n) {
  // Twenty-four bytes hold the twenty digits of the largest uint64 value.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append_list_number(std::string& out, ListStyle style, std::uint64_t number) {
  switch (style) {
    case ListStyle::Decimal:
      append_decimal(out, number);
      return;
    case ListStyle::LowerAlpha:
      append_alpha(out, number, false);
      return;
    case ListStyle::UpperAlpha:
      append_alpha(out, number, true);
      return;
    case ListStyle::LowerRoman:
      append_roman(out, number, false);
      return;
    case ListStyle::UpperRoman:
      append_roman(out, number, true);
      return;
    // Bullet, and any code outside the enumerators, leaves the switch and gives "-".
    case ListStyle::Bullet:
      break;
  }
  out += '-';
}

void append_list_marker_label(std::string& out, ListStyle style, std::uint64_t number) {
  // A bullet marker gets no trailing dot.
  if (style == ListStyle::Bullet) {
    out += '-';
    return;
  }
  append_list_number(out, style, number);
  out += '.';
}

std::string list_marker_label(ListStyle style, std::uint64_t number) {
  std::string out;
  append_list_marker_label(out, style, number);
  return out;
}

std::string format_list_number(ListStyle style, std::uint64_t number) {
  std::string out;
  append_list_number(out, style, number);
  return out;
}

std::string format_alpha_number(std::uint64_t n) {
  std::string out;
  append_alpha(out, n, false);
  return out;
}

// This form is always lower case; upper-case numerals come only through append_list_number.
std::string format_roman_number(std::uint64_t n) {
  std::string out;
  append_roman(out, n, false);
  return out;
}

}  // namespace converter
