#include "formats/sheets/cells/decimal_digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace converter {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}

// Reads the exponent digits of a to_chars scientific form ("e+04").
int read_exponent(const char* p, const char* end) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int e = 0;
  for (; p < end && is_digit(*p); ++p) e = e * 10 + (*p - '0');
  return negative ? -e : e;
}

// The shortest round-trip digits of v > 0 (no trailing zeros) and exponent.
struct ShortestDigits {
  char digits[24];
  int count = 0;
  int exponent = 0;
};
ShortestDigits shortest_digits(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  ShortestDigits out;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (is_digit(*p) && out.count < 24) out.digits[out.count++] = *p;
  }
  if (p < r.ptr) out.exponent = read_exponent(p + 1, r.ptr);
  while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
  return out;
}

// The whole number n below 10^15 that v × 10^places (v > 0) lies on or
// next to, as doubles go. The exact product then lies within 1.5 units in
// the last place of n, about 3.3e-16 of it, inside half a step of the
// fifteenth digit (5e-16 at least): the fifteen-digit form of v is exactly
// n over 10^places, and no rounding at `places` or later changes it.
std::optional<std::uint64_t> whole_when_scaled(double v, std::uint32_t places) {
  static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (places >= std::size(powers)) return std::nullopt;
  const double scaled = v * powers[places];
  const double n = std::nearbyint(scaled);
  if (!(n < 1e15) || n < 1) return std::nullopt;
  // Positive doubles next to each other have consecutive bit patterns.
  const std::uint64_t apart = std::bit_cast<std::uint64_t>(scaled) - std::bit_cast<std::uint64_t>(n) + 1;
  if (apart > 2) return std::nullopt;
  return static_cast<std::uint64_t>(n);
}

// The digits of n, at least `width` of them.
std::string padded_digits(std::uint64_t n, std::size_t width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  std::string s(buf, r.ptr);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

SignificantDigits fifteen_digits(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  SignificantDigits out;
  int n = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (is_digit(*p) && n < 15) out.digits[n++] = *p;
  }
  for (; n < 15; ++n) out.digits[n] = '0';
  if (p < r.ptr) out.exponent = read_exponent(p + 1, r.ptr);
  return out;
}

int shortest_exponent(double v) { return shortest_digits(v).exponent; }

std::optional<FixedDigits> fixed_digits(double v, std::uint32_t places) {
  if (places > max_decimal_places || !std::isfinite(v)) return std::nullopt;
  v = std::fabs(v);
  const std::size_t d = places;
  FixedDigits out;
  if (v == 0) {
    out.fraction.assign(d, '0');
    return out;
  }
  if (const auto scaled = whole_when_scaled(v, places)) {
    const std::string s = padded_digits(*scaled, d);
    out.integer = s.substr(0, s.size() - d);
    out.fraction = s.substr(s.size() - d);
    return out;
  }
  const SignificantDigits sig = fifteen_digits(v);
  const long h = static_cast<long>(sig.exponent) + static_cast<long>(d) - 14;
  std::string s;
  if (h >= 0) {
    s.assign(sig.digits, 15);
    s.append(static_cast<std::size_t>(h), '0');
  } else if (-h <= 15) {
    const std::size_t keep = static_cast<std::size_t>(15 + h);
    s.assign(sig.digits, keep);
    if (sig.digits[keep] >= '5') {
      // Half away from zero on the 15-digit form.
      std::size_t i = s.size();
      while (i > 0 && s[i - 1] == '9') s[--i] = '0';
      if (i == 0) {
        s.insert(s.begin(), '1');
      } else {
        ++s[i - 1];
      }
    }
  }
  std::size_t lead = 0;
  while (lead < s.size() && s[lead] == '0') ++lead;
  s.erase(0, lead);
  if (s.size() < d) s.insert(0, d - s.size(), '0');
  out.integer = s.substr(0, s.size() - d);
  out.fraction = s.substr(s.size() - d);
  return out;
}

std::string numformat_general(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string out;
  if (std::signbit(x)) out.push_back('-');
  double v = std::fabs(x);
  if (v == 0) {
    out.push_back('0');
    return out;
  }
  // A value of at most fifteen digits, found at the fewest decimal places
  // that hold it, reads back as those digits; most cells hold one.
  for (std::uint32_t places = 0; places < 16; ++places) {
    const auto scaled = whole_when_scaled(v, places);
    if (!scaled) continue;
    std::string s = padded_digits(*scaled, places + 1);
    if (places > 0) {
      s.insert(s.size() - places, 1, '.');
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    out.append(s);
    return out;
  }
  // Rounded to 15 significant digits and read back.
  {
    const SignificantDigits sig = fifteen_digits(v);
    char buf[32];
    std::size_t n = 0;
    buf[n++] = sig.digits[0];
    buf[n++] = '.';
    for (int i = 1; i < 15; ++i) buf[n++] = sig.digits[i];
    buf[n++] = 'e';
    const auto r = std::to_chars(buf + n, buf + sizeof buf, sig.exponent);
    double back = 0;
    const auto parsed = std::from_chars(buf, r.ptr, back);
    if (parsed.ec == std::errc() && std::isfinite(back) && back > 0) v = back;
  }
  const ShortestDigits s = shortest_digits(v);
  const int e = s.exponent;
  const std::string_view digits(s.digits, static_cast<std::size_t>(s.count));
  if (e >= s.count - 1) {
    out.append(digits);
    out.append(static_cast<std::size_t>(e - (s.count - 1)), '0');
  } else if (e < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out.append(digits);
  } else {
    out.append(digits.substr(0, static_cast<std::size_t>(e + 1)));
    out.push_back('.');
    out.append(digits.substr(static_cast<std::size_t>(e + 1)));
  }
  return out;
}

std::optional<double> read_decimal_number(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view body = text.substr(i);
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (equals_ignoring_case(body, "nan")) {
    return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
  }
  // Grammar check; from_chars then reads the body.
  std::size_t j = 0, int_digits = 0, frac_digits = 0;
  while (j < body.size() && is_digit(body[j])) ++j, ++int_digits;
  if (j < body.size() && body[j] == '.') {
    ++j;
    while (j < body.size() && is_digit(body[j])) ++j, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = j;
  if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
    ++j;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    const std::size_t exp_start = j;
    while (j < body.size() && is_digit(body[j])) ++j;
    if (j == exp_start) return std::nullopt;
  }
  if (j != body.size()) return std::nullopt;

  double value = 0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow, told apart by the decimal magnitude.
    long magnitude = 0;
    bool seen = false;
    long position = 0;  // digits before the point, from the first non-zero
    for (std::size_t k = 0; k < mantissa_end; ++k) {
      const char c = body[k];
      if (c == '.') continue;
      const bool before_point = k < int_digits;
      if (!seen && c != '0') {
        seen = true;
        position = before_point ? static_cast<long>(int_digits - k) : -static_cast<long>(k - int_digits - 1);
      }
    }
    if (!seen) {
      value = 0;
    } else {
      long exp = 0;
      std::size_t k = mantissa_end + 1;
      bool exp_negative = false;
      if (k < body.size() && (body[k] == '+' || body[k] == '-')) exp_negative = body[k++] == '-';
      for (; k < body.size(); ++k) exp = std::min<long>(exp * 10 + (body[k] - '0'), 1L << 40);
      magnitude = position + (exp_negative ? -exp : exp);
      value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace converter
