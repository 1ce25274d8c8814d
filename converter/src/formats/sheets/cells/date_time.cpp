#include "formats/sheets/cells/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/inlines.h"

namespace converter {
namespace {

constexpr double seconds_per_day = 86400;

// x rounded half away from zero to a count, saturating.
std::uint64_t rounded_count(double x) {
  const double r = std::round(x);
  if (!(r > 0)) return 0;
  if (r >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(r);
}

void append_two_digits(std::string& out, std::uint64_t n) {
  out.push_back(static_cast<char>('0' + n / 10 % 10));
  out.push_back(static_cast<char>('0' + n % 10));
}

void append_clock(std::string& out, std::uint64_t seconds) {
  append_two_digits(out, seconds / 3600);
  out.push_back(':');
  append_two_digits(out, seconds % 3600 / 60);
  out.push_back(':');
  append_two_digits(out, seconds % 60);
}

std::string time_of_day(double t) {
  std::string out;
  append_clock(out, rounded_count(t * seconds_per_day) % 86400);
  return out;
}

std::string elapsed_time(double x) {
  const std::uint64_t s = rounded_count(std::fabs(x) * seconds_per_day);
  std::string out = x < 0 ? "-" : "";
  out += std::to_string(s / 3600);
  out.push_back(':');
  append_two_digits(out, s % 3600 / 60);
  out.push_back(':');
  append_two_digits(out, s % 60);
  return out;
}

std::optional<std::string> date_text(const DateTimeSection& section, double x, bool date1904) {
  if (std::fabs(x) < 1) {
    if (section.has_time) return time_of_day(std::fabs(x));
    return std::nullopt;
  }
  if (x < 0 || x >= 2958466) return std::nullopt;
  auto day = static_cast<std::int64_t>(std::trunc(x));
  const std::int64_t first_day = day;
  std::uint64_t seconds = rounded_count((x - static_cast<double>(day)) * seconds_per_day);
  if (seconds >= 86400) {
    ++day;
    seconds = 0;
  }
  std::int64_t since_epoch = 0;
  if (!date1904) {
    // Serial 60 is the 29 February 1900 that never was.
    if (first_day == 60) return std::nullopt;
    since_epoch = day - 25568 - (day >= 60 ? 1 : 0);
  } else {
    since_epoch = day - 24107;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{since_epoch}}};
  const int year = static_cast<int>(date.year());
  if (year < 1 || year > 9999) return std::nullopt;
  std::string out;
  out.push_back(static_cast<char>('0' + year / 1000));
  out.push_back(static_cast<char>('0' + year / 100 % 10));
  append_two_digits(out, static_cast<std::uint64_t>(year % 100));
  out.push_back('-');
  append_two_digits(out, static_cast<unsigned>(date.month()));
  out.push_back('-');
  append_two_digits(out, static_cast<unsigned>(date.day()));
  if (section.has_time && seconds != 0) {
    out.push_back(' ');
    append_clock(out, seconds);
  }
  return out;
}

}  // namespace

std::optional<std::string> render_date_time(const DateTimeSection& section, double x, bool date1904) {
  if (!std::isfinite(x)) return std::nullopt;
  if (section.elapsed) return elapsed_time(x);
  if (section.has_date) return date_text(section, x, date1904);
  return time_of_day(std::fabs(x - std::trunc(x)));
}

std::string numformat_text(const NumberFormat* format, std::string_view text) {
  if (!format || format->sections.empty()) return std::string(text);
  const auto* text_section = std::get_if<TextSection>(&format->sections.back().kind);
  if (!text_section) {
    if (format->sections.size() == 4) return {};
    return std::string(text);
  }
  // Without a text the walk would write only the literals; every token
  // writes something otherwise.
  if (text.empty()) return clean_text(text_section->without_text);
  std::string out;
  for (const FormatToken& t : text_section->tokens) {
    switch (t.kind) {
      case FormatToken::Kind::Literal: out += t.text; break;
      case FormatToken::Kind::TextPlaceholder: out += text; break;
      case FormatToken::Kind::Space: out.push_back(' '); break;
      default: break;
    }
  }
  return clean_text(out);
}

}  // namespace converter

namespace converter {

bool numformat_text_is_unchanged(const NumberFormat* format) {
  if (!format || format->sections.empty()) return true;
  return !std::holds_alternative<TextSection>(format->sections.back().kind) && format->sections.size() < 4;
}

std::uint64_t numformat_text_size(const NumberFormat* format, std::uint64_t text_bytes) {
  if (!format || format->sections.empty()) return text_bytes;
  const auto* text_section = std::get_if<TextSection>(&format->sections.back().kind);
  if (!text_section) return format->sections.size() == 4 ? 0 : text_bytes;
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t total = text_section->without_text.size();
  const std::uint64_t count = text_section->text_placeholders;
  if (count > 0 && text_bytes > (most - total) / count) return most;
  return total + count * text_bytes;
}

}  // namespace converter
