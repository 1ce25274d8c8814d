#include "formats/sheets/cells/render_number.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/text/white_space.h"
#include "formats/sheets/cells/date_time.h"
#include "formats/sheets/cells/decimal_digits.h"
#include "formats/sheets/cells/fraction.h"
#include "model/inlines.h"

namespace converter {
namespace {

using Kind = FormatToken::Kind;

// A digit text spread right-aligned over placeholders, read piece by piece
// where it is written rather than listed first.
class DigitSpread {
 public:
  DigitSpread(std::string_view digits, std::string_view placeholders) : digits_(digits), placeholders_(placeholders) {}

  std::size_t size() const { return placeholders_.size(); }

  std::string_view piece(std::size_t k) const {
    const std::size_t n = placeholders_.size(), l = digits_.size();
    if (n < l) return k == 0 ? digits_.substr(0, l - n + 1) : digits_.substr(l - n + k, 1);
    if (k >= n - l) return digits_.substr(k - (n - l), 1);
    const char p = placeholders_[k];
    return p == '0' ? "0" : p == '?' ? " " : "";
  }

 private:
  std::string_view digits_;
  std::string_view placeholders_;
};

struct Choice {
  const FormatSection* section = nullptr;
  double value = 0;
  bool is_signed = true;
};

bool condition_holds(const SectionCondition& c, double x) {
  switch (c.op) {
    case ConditionOp::Less: return x < c.threshold;
    case ConditionOp::LessEqual: return x <= c.threshold;
    case ConditionOp::Greater: return x > c.threshold;
    case ConditionOp::GreaterEqual: return x >= c.threshold;
    case ConditionOp::Equal: return x == c.threshold;
    case ConditionOp::NotEqual: return x != c.threshold;
  }
  return false;
}

std::optional<Choice> choose_section(const NumberFormat& format, double x) {
  const auto& sections = format.sections;
  std::size_t numeric = sections.size();
  if (numeric == 0) return std::nullopt;
  if (std::holds_alternative<TextSection>(sections.back().kind)) {
    --numeric;
  } else if (numeric > 3) {
    numeric = 3;
  }
  if (numeric == 0) return std::nullopt;

  bool conditional = false;
  for (std::size_t k = 0; k < numeric; ++k) conditional |= sections[k].condition.has_value();
  if (conditional) {
    for (std::size_t k = 0; k < numeric; ++k) {
      if (!sections[k].condition || condition_holds(*sections[k].condition, x)) return Choice{&sections[k], x, true};
    }
    return std::nullopt;
  }
  if (numeric >= 2 && x < 0) return Choice{&sections[1], std::fabs(x), false};
  if (numeric == 3 && x == 0) return Choice{&sections[2], x, true};
  return Choice{&sections[0], x, true};
}

std::string placeholders_of(const NumberSection& section, DigitPart part) {
  std::string out;
  for (const FormatToken& t : section.tokens) {
    if (t.kind == Kind::Digit && t.part == part) out.push_back(t.placeholder);
  }
  return out;
}

std::optional<std::string> scientific_form(const NumberSection& section, double v) {
  FixedDigits digits;
  long g = 0;
  if (v == 0) {
    if (section.decimal_digits > max_decimal_places) return std::nullopt;
    digits.fraction.assign(section.decimal_digits, '0');
  } else {
    const long m = section.integer_digits == 0 ? 1 : static_cast<long>(section.integer_digits);
    const long e = shortest_exponent(v);
    g = (e >= 0 ? e / m : -((-e + m - 1) / m)) * m;
    constexpr long lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (g < lo || g > hi) return std::nullopt;
    auto mantissa = fixed_digits(v / std::pow(10.0, static_cast<double>(g)), section.decimal_digits);
    if (!mantissa) return std::nullopt;
    if (mantissa->integer.size() > static_cast<std::size_t>(m)) {
      g += m;
      if (g > hi) return std::nullopt;
      mantissa = fixed_digits(v / std::pow(10.0, static_cast<double>(g)), section.decimal_digits);
      if (!mantissa) return std::nullopt;
    }
    digits = std::move(*mantissa);
  }
  std::string exponent = std::to_string(g < 0 ? -g : g);
  std::size_t exponent_places = 0;
  for (const FormatToken& t : section.tokens) exponent_places += t.kind == Kind::Digit && t.part == DigitPart::Exponent;
  if (exponent.size() < exponent_places) exponent.insert(0, exponent_places - exponent.size(), '0');
  return numformat_render_section(section, digits.integer, digits.fraction, exponent, g < 0);
}

std::string plain_digits(std::uint64_t n) { return std::to_string(n); }

std::optional<std::string> fraction_form(const NumberSection& section, double v) {
  double whole = section.integer_digits > 0 ? std::trunc(v) : 0.0;
  const double f = v - whole;
  Fraction fr;
  if (section.fixed_denominator) {
    const double numerator = std::round(f * static_cast<double>(*section.fixed_denominator));
    if (!(numerator < 1e18)) return std::nullopt;
    fr = {static_cast<std::uint64_t>(numerator), *section.fixed_denominator};
  } else {
    std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    if (section.denominator_digits < 20) {
      std::uint64_t p = 1;
      for (std::uint32_t k = 0; k < section.denominator_digits; ++k) p *= 10;
      largest = p - 1;
    }
    fr = best_fraction(f, largest);
  }
  if (section.integer_digits > 0 && fr.numerator == fr.denominator && fr.numerator != 0) {
    whole += 1;
    fr.numerator = 0;
  }
  std::string integer_text;
  if (whole != 0) {
    integer_text = fixed_digits(whole, 0).value_or(FixedDigits{}).integer;
  } else if (fr.numerator == 0) {
    integer_text = "0";
  }
  const std::string numerator_text = plain_digits(fr.numerator);
  const std::string denominator_text = plain_digits(fr.denominator);
  const std::string integer_placeholders = placeholders_of(section, DigitPart::Integer);
  const std::string numerator_placeholders = placeholders_of(section, DigitPart::Numerator);
  const std::string denominator_placeholders = placeholders_of(section, DigitPart::Denominator);
  const DigitSpread integer_pieces(integer_text, integer_placeholders);
  const DigitSpread numerator_pieces(numerator_text, numerator_placeholders);
  const DigitSpread denominator_pieces(denominator_text, denominator_placeholders);
  const bool hidden = section.integer_digits > 0 && fr.numerator == 0;

  std::string out;
  std::size_t ii = 0, ni = 0, di = 0;
  for (const FormatToken& t : section.tokens) {
    switch (t.kind) {
      case Kind::Digit:
        if (t.part == DigitPart::Integer) {
          if (ii < integer_pieces.size()) out += integer_pieces.piece(ii++);
        } else if (t.part == DigitPart::Numerator) {
          if (ni < numerator_pieces.size() && !hidden) out += numerator_pieces.piece(ni);
          ++ni;
        } else if (t.part == DigitPart::Denominator) {
          if (di < denominator_pieces.size() && !hidden) out += denominator_pieces.piece(di);
          ++di;
        }
        break;
      case Kind::Slash:
        if (!hidden) out.push_back('/');
        break;
      case Kind::Percent: out.push_back('%'); break;
      case Kind::Space: out.push_back(' '); break;
      case Kind::Literal:
        if (!(hidden && section.fixed_denominator && t.text == denominator_text)) out += t.text;
        break;
      default: break;
    }
  }
  out.resize(kolvex::trim_white_space_end(out).size());
  return out;
}

std::optional<std::string> render_number_section(const NumberSection& section, double value, bool is_signed) {
  double v = std::fabs(value);
  for (std::uint32_t k = 0; k < section.percent_count && v != 0 && std::isfinite(v); ++k) v *= 100;
  for (std::uint32_t k = 0; k < section.scale_commas && v != 0 && std::isfinite(v); ++k) v /= 1000;
  if (!std::isfinite(v)) return std::nullopt;

  std::optional<std::string> text;
  if (section.scientific) {
    text = scientific_form(section, v);
  } else if (section.numerator_digits == 0) {
    if (auto digits = fixed_digits(v, section.decimal_digits)) {
      text = numformat_render_section(section, digits->integer, digits->fraction, "", false);
    }
  } else if (v < 1e15) {
    text = fraction_form(section, v);
  }
  if (!text) return std::nullopt;
  if (is_signed && value < 0) text->insert(0, 1, '-');
  return text;
}

}  // namespace


std::vector<std::string> numformat_digit_placeholders(std::string_view digits, std::string_view placeholders) {
  const DigitSpread spread(digits, placeholders);
  std::vector<std::string> pieces;
  pieces.reserve(spread.size());
  for (std::size_t k = 0; k < spread.size(); ++k) pieces.emplace_back(spread.piece(k));
  return pieces;
}

std::string numformat_render_section(const NumberSection& section, std::string_view integer_digits,
                                     std::string_view fraction_digits, std::string_view exponent_digits,
                                     bool exponent_negative) {
  const std::string integer_placeholders = placeholders_of(section, DigitPart::Integer);
  const std::string exponent_placeholders = placeholders_of(section, DigitPart::Exponent);
  const DigitSpread integer_pieces(integer_digits, integer_placeholders);
  const DigitSpread exponent_pieces(exponent_digits, exponent_placeholders);
  const std::string decimals = placeholders_of(section, DigitPart::Decimal);

  std::size_t remaining = 0;  // digit characters of the integer pieces not yet written
  for (std::size_t k = 0; k < integer_pieces.size(); ++k) {
    for (char c : integer_pieces.piece(k)) remaining += c >= '0' && c <= '9';
  }
  std::size_t significant = fraction_digits.size();
  while (significant > 0 && fraction_digits[significant - 1] == '0') --significant;
  std::size_t forced = 0;
  for (std::size_t k = 0; k < decimals.size(); ++k) {
    if (decimals[k] == '0') forced = k + 1;
  }
  const std::size_t shown = std::max(significant, forced);
  const bool point = !(shown == 0 && !decimals.empty() && decimals.find('?') == std::string::npos);

  std::string out;
  std::size_t ii = 0, di = 0, ei = 0;
  for (const FormatToken& t : section.tokens) {
    switch (t.kind) {
      case Kind::Digit:
        if (t.part == DigitPart::Integer) {
          if (ii >= integer_pieces.size()) break;
          for (char c : integer_pieces.piece(ii++)) {
            out.push_back(c);
            if (c < '0' || c > '9') continue;
            --remaining;
            if (section.thousands && remaining > 0 && remaining % 3 == 0) out.push_back(',');
          }
        } else if (t.part == DigitPart::Decimal) {
          if (di < shown && di < fraction_digits.size()) {
            out.push_back(fraction_digits[di]);
          } else if (t.placeholder == '?') {
            out.push_back(' ');
          }
          ++di;
        } else if (t.part == DigitPart::Exponent) {
          if (ei < exponent_pieces.size()) out += exponent_pieces.piece(ei++);
        }
        break;
      case Kind::DecimalPoint:
        if (point) out.push_back('.');
        break;
      case Kind::Percent: out.push_back('%'); break;
      case Kind::Literal: out += t.text; break;
      case Kind::ExponentMark:
        out.push_back('E');
        if (exponent_negative) {
          out.push_back('-');
        } else if (t.plus) {
          out.push_back('+');
        }
        break;
      case Kind::Space: out.push_back(' '); break;
      default: break;
    }
  }
  return out;
}

std::string numformat_value(const NumberFormat* format, double x, bool date1904) {
  std::optional<std::string> text;
  if (format && std::isfinite(x)) {
    if (const auto choice = choose_section(*format, x)) {
      const auto& kind = choice->section->kind;
      if (const auto* general = std::get_if<GeneralSection>(&kind)) {
        text = general->prefix + numformat_general(choice->value) + general->suffix;
      } else if (const auto* number = std::get_if<NumberSection>(&kind)) {
        text = render_number_section(*number, choice->value, choice->is_signed);
      } else if (const auto* date = std::get_if<DateTimeSection>(&kind)) {
        text = render_date_time(*date, x, date1904);
      }
    }
  }
  if (!text) text = numformat_general(x);
  // Most number texts are printable ASCII, which cleaning keeps as it is.
  if (std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::move(*text);
  return clean_text(*text);
}

}  // namespace converter
