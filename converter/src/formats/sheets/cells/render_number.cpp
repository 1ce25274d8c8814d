/*
 * Turns a cell's number into display text under a parsed number format. numformat_prepare_section
 * must run once per number section before any rendering, as it fills the per-part placeholder
 * lists and the render steps that the renderers walk. numformat_value picks a section by its
 * conditions or by sign and zero, then renders General, number or date text; when no section
 * applies or rendering fails, the General display of x is used. Digits are spread right-aligned
 * over a part's placeholders by write_pieces, shared by the renderers and
 * numformat_digit_placeholders.
 */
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

// is_signed is false when the negative section gets the magnitude, since that section's own
// literals show any sign.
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

// A trailing text section is never picked for a number and at most three sections count. With any
// condition present, the first section whose condition holds or which has none wins, and no match
// gives no choice. Otherwise, with three sections, -2 goes to the second as 2 without sign and 0
// goes to the third.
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

const PartPlaceholders& part_of(const NumberSection& section, DigitPart part) {
  return section.placeholders[static_cast<std::size_t>(part)];
}

// Writes pieces [begin, end) of `digits` spread right-aligned over the
// part's placeholders (piece 0 also takes the surplus digits), visiting only
// the fills that write a character.
template <class Put>
void write_pieces(const PartPlaceholders& p, std::string_view digits, std::size_t begin, std::size_t end, Put&& put) {
  // With more digits than placeholders, piece 0 takes the surplus: "12345" over "00" gives "1234"
  // and "5". Otherwise the first n - l placeholders get fills, where '0' writes '0', '?' a space
  // and '#' nothing: "7" over "00#0" writes "00" then "7", giving "007".
  const std::size_t n = p.chars.size(), l = digits.size();
  if (n < l) {
    for (std::size_t k = begin; k < end; ++k) {
      if (k == 0) {
        for (char c : digits.substr(0, l - n + 1)) put(c);
      } else {
        put(digits[l - n + k]);
      }
    }
    return;
  }
  const std::size_t fill_end = n - l;
  if (begin < fill_end) {
    const std::size_t stop = std::min(end, fill_end);
    // filled is sorted, as add_placeholder appends increasing places, so the search starts at the
    // first fill at or after begin.
    auto it = std::lower_bound(p.filled.begin(), p.filled.end(), begin);
    for (; it != p.filled.end() && *it < stop; ++it) put(p.chars[*it] == '0' ? '0' : ' ');
  }
  for (std::size_t k = std::max(begin, fill_end); k < end; ++k) put(digits[k - fill_end]);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digit characters among all pieces of the spread, fills of '0' included.
std::size_t digit_characters(const PartPlaceholders& p, std::string_view digits) {
  // The count tells put_integer how many digits remain for placing thousands separators; a part
  // without placeholders writes nothing.
  const std::size_t n = p.chars.size(), l = digits.size();
  if (n == 0) return 0;
  std::size_t count = static_cast<std::size_t>(std::count_if(digits.begin(), digits.end(), is_digit));
  if (n > l) {
    for (auto it = p.filled.begin(); it != p.filled.end() && *it < n - l; ++it) count += p.chars[*it] == '0';
  }
  return count;
}

void add_text(std::vector<RenderStep>& steps, std::string_view text) {
  if (text.empty()) return;
  // Adjacent texts share one step, so a cell appends them in one go.
  if (steps.empty() || steps.back().kind != RenderStep::Kind::Text) {
    RenderStep step;
    step.kind = RenderStep::Kind::Text;
    steps.push_back(std::move(step));
  }
  steps.back().text.append(text);
}

void add_digit(std::vector<RenderStep>& steps, DigitPart part, std::uint32_t index) {
  // A placeholder directly after the previous one of the same part widens that step.
  if (!steps.empty() && steps.back().kind == RenderStep::Kind::Digits && steps.back().part == part &&
      steps.back().end == index) {
    ++steps.back().end;
    return;
  }
  RenderStep step;
  step.kind = RenderStep::Kind::Digits;
  step.part = part;
  step.begin = index;
  step.end = index + 1;
  steps.push_back(std::move(step));
}

// The steps of the section; `hidden` leaves out what a hidden fraction does
// not write (its digits, its slash and the literal texts of its denominator).
std::vector<RenderStep> render_steps(const NumberSection& section, bool hidden) {
  const std::string denominator = section.fixed_denominator ? std::to_string(*section.fixed_denominator) : "";
  std::vector<RenderStep> steps;
  std::uint32_t seen[5] = {};
  for (const FormatToken& t : section.tokens) {
    switch (t.kind) {
      case Kind::Digit: {
        // The index is taken before a hidden placeholder is skipped, so the remaining steps keep
        // their places within the part.
        const std::uint32_t index = seen[static_cast<std::size_t>(t.part)]++;
        if (hidden && (t.part == DigitPart::Numerator || t.part == DigitPart::Denominator)) break;
        add_digit(steps, t.part, index);
        break;
      }
      case Kind::DecimalPoint:
      case Kind::ExponentMark:
      case Kind::Slash: {
        if (hidden && t.kind == Kind::Slash) break;
        RenderStep step;
        step.kind = t.kind == Kind::DecimalPoint   ? RenderStep::Kind::DecimalPoint
                    : t.kind == Kind::ExponentMark ? RenderStep::Kind::ExponentMark
                                                   : RenderStep::Kind::Slash;
        step.plus = t.plus;
        steps.push_back(std::move(step));
        break;
      }
      case Kind::Percent: add_text(steps, "%"); break;
      case Kind::Space: add_text(steps, " "); break;
      case Kind::Literal:
        // A hidden fraction also drops every literal equal to the fixed denominator's decimal
        // text, e.g. "8" when the denominator is 8.
        if (!(hidden && section.fixed_denominator && t.text == denominator)) add_text(steps, t.text);
        break;
      default: break;
    }
  }
  return steps;
}

std::optional<std::string> scientific_form(const NumberSection& section, double v) {
  FixedDigits digits;
  long g = 0;
  if (v == 0) {
    // Zero keeps exponent 0 with a mantissa of zeros, refused beyond max_decimal_places.
    if (section.decimal_digits > max_decimal_places) return std::nullopt;
    digits.fraction.assign(section.decimal_digits, '0');
  } else {
    const long m = section.integer_digits == 0 ? 1 : static_cast<long>(section.integer_digits);
    const long e = shortest_exponent(v);
    // e is rounded down to a multiple of m, the integer placeholder count: e = -4, m = 3 give -6;
    // e = 5 gives 3.
    g = (e >= 0 ? e / m : -((-e + m - 1) / m)) * m;
    constexpr long lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (g < lo || g > hi) return std::nullopt;
    auto mantissa = fixed_digits(v / std::pow(10.0, static_cast<double>(g)), section.decimal_digits);
    if (!mantissa) return std::nullopt;
    // Rounding can carry the mantissa into one more integer digit than m, as 9.99 at one decimal
    // becomes 10.0 with m = 1; the exponent then moves up by m and the mantissa is recomputed.
    if (mantissa->integer.size() > static_cast<std::size_t>(m)) {
      g += m;
      if (g > hi) return std::nullopt;
      mantissa = fixed_digits(v / std::pow(10.0, static_cast<double>(g)), section.decimal_digits);
      if (!mantissa) return std::nullopt;
    }
    digits = std::move(*mantissa);
  }
  std::string exponent = std::to_string(g < 0 ? -g : g);
  const std::size_t exponent_places = part_of(section, DigitPart::Exponent).chars.size();
  // The exponent is zero-padded to the count of its placeholders; its sign is passed separately.
  if (exponent.size() < exponent_places) exponent.insert(0, exponent_places - exponent.size(), '0');
  return numformat_render_section(section, digits.integer, digits.fraction, exponent, g < 0);
}

std::string plain_digits(std::uint64_t n) { return std::to_string(n); }

std::optional<std::string> fraction_form(const NumberSection& section, double v) {
  // Without integer placeholders no whole part is split off, so the fraction becomes improper.
  double whole = section.integer_digits > 0 ? std::trunc(v) : 0.0;
  const double f = v - whole;
  Fraction fr;
  if (section.fixed_denominator) {
    const double numerator = std::round(f * static_cast<double>(*section.fixed_denominator));
    // Keeps the conversion to 64 bits within range.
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
  // A fraction rounding up to one carries into the whole part: 2.999 under "# ?/?" gets 1/1 for
  // 0.999, hence whole 3 with numerator 0.
  if (section.integer_digits > 0 && fr.numerator == fr.denominator && fr.numerator != 0) {
    whole += 1;
    fr.numerator = 0;
  }
  std::string integer_text;
  // A zero whole part shows "0" only when the fraction is zero too; beside a nonzero fraction only
  // its fills are written.
  if (whole != 0) {
    integer_text = fixed_digits(whole, 0).value_or(FixedDigits{}).integer;
  } else if (fr.numerator == 0) {
    integer_text = "0";
  }
  const std::string numerator_text = plain_digits(fr.numerator);
  const std::string denominator_text = plain_digits(fr.denominator);
  // With a zero numerator beside a whole part the hidden steps leave the fraction out, so 3.0
  // under "# ?/?" gives "3 " before trimming.
  const bool hidden = section.integer_digits > 0 && fr.numerator == 0;

  std::string out;
  const auto put = [&out](char c) { out.push_back(c); };
  for (const RenderStep& step : hidden ? section.hidden_steps : section.steps) {
    switch (step.kind) {
      case RenderStep::Kind::Digits:
        if (step.part == DigitPart::Integer) {
          write_pieces(part_of(section, step.part), integer_text, step.begin, step.end, put);
        } else if (step.part == DigitPart::Numerator && !hidden) {
          write_pieces(part_of(section, step.part), numerator_text, step.begin, step.end, put);
        } else if (step.part == DigitPart::Denominator && !hidden) {
          write_pieces(part_of(section, step.part), denominator_text, step.begin, step.end, put);
        }
        break;
      case RenderStep::Kind::Slash:
        if (!hidden) out.push_back('/');
        break;
      case RenderStep::Kind::Text: out += step.text; break;
      default: break;
    }
  }
  // Drops trailing spaces left by '?' fills or by a hidden fraction.
  out.resize(kolvex::trim_white_space_end(out).size());
  return out;
}

std::optional<std::string> render_number_section(const NumberSection& section, double value, bool is_signed) {
  double v = std::fabs(value);
  // Each '%' multiplies by 100 and each scaling comma divides by 1000, stopping early at zero or
  // infinity; an infinite result falls back to General.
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

void add_placeholder(PartPlaceholders& p, char placeholder) {
  // Only '0' and '?' write fills, so only their places are recorded.
  if (placeholder != '#') p.filled.push_back(static_cast<std::uint32_t>(p.chars.size()));
  p.chars.push_back(placeholder);
}

}  // namespace

// Returns each placeholder's piece on its own: "12345" over "00" gives {"1234", "5"}.
std::vector<std::string> numformat_digit_placeholders(std::string_view digits, std::string_view placeholders) {
  PartPlaceholders p;
  for (char c : placeholders) add_placeholder(p, c);
  std::vector<std::string> pieces(placeholders.size());
  for (std::size_t k = 0; k < pieces.size(); ++k)
    write_pieces(p, digits, k, k + 1, [&](char c) { pieces[k].push_back(c); });
  return pieces;
}

void numformat_prepare_section(NumberSection& section) {
  // Resets the derived fields so a section can be prepared again; tokens must be final by now.
  for (PartPlaceholders& p : section.placeholders) p = PartPlaceholders{};
  for (const FormatToken& t : section.tokens) {
    if (t.kind == Kind::Digit) add_placeholder(section.placeholders[static_cast<std::size_t>(t.part)], t.placeholder);
  }
  const std::string& decimals = part_of(section, DigitPart::Decimal).chars;
  const std::size_t last_zero = decimals.rfind('0');
  // forced_decimals counts the decimal places always shown: "0#0#" has its last '0' at place 2, so
  // 3.
  section.forced_decimals = last_zero == std::string::npos ? 0 : static_cast<std::uint32_t>(last_zero + 1);
  section.decimal_question = decimals.find('?') != std::string::npos;
  section.steps = render_steps(section, false);
  section.hidden_steps.clear();
  if (section.numerator_digits > 0) section.hidden_steps = render_steps(section, true);
}

std::string numformat_render_section(const NumberSection& section, std::string_view integer_digits,
                                     std::string_view fraction_digits, std::string_view exponent_digits,
                                     bool exponent_negative) {
  const PartPlaceholders& integers = part_of(section, DigitPart::Integer);
  const PartPlaceholders& decimals = part_of(section, DigitPart::Decimal);
  // After each integer digit a comma follows when the count left is a nonzero multiple of 3:
  // "1234567" under "#,##0" gives "1,234,567".
  std::size_t remaining = digit_characters(integers, integer_digits);  // not yet written
  std::size_t significant = fraction_digits.size();
  while (significant > 0 && fraction_digits[significant - 1] == '0') --significant;
  // Trailing zeros beyond forced_decimals are dropped: fraction digits "500" under "0.0##" show
  // "5".
  const std::size_t shown = std::max<std::size_t>(significant, section.forced_decimals);
  // The point is left out only when no decimal is shown, decimal placeholders exist and none is
  // '?': 3 under "0.##" gives "3".
  const bool point = !(shown == 0 && !decimals.chars.empty() && !section.decimal_question);

  std::string out;
  const auto put = [&out](char c) { out.push_back(c); };
  const auto put_integer = [&](char c) {
    out.push_back(c);
    if (!is_digit(c)) return;
    --remaining;
    if (section.thousands && remaining > 0 && remaining % 3 == 0) out.push_back(',');
  };
  for (const RenderStep& step : section.steps) {
    switch (step.kind) {
      case RenderStep::Kind::Digits:
        if (step.part == DigitPart::Integer) {
          write_pieces(integers, integer_digits, step.begin, step.end, put_integer);
        } else if (step.part == DigitPart::Decimal) {
          for (std::size_t k = step.begin; k < step.end; ++k) {
            if (k < shown && k < fraction_digits.size()) {
              out.push_back(fraction_digits[k]);
            } else if (decimals.chars[k] == '?') {
              out.push_back(' ');
            }
          }
        } else if (step.part == DigitPart::Exponent) {
          write_pieces(part_of(section, step.part), exponent_digits, step.begin, step.end, put);
        }
        break;
      case RenderStep::Kind::DecimalPoint:
        if (point) out.push_back('.');
        break;
      case RenderStep::Kind::Text: out += step.text; break;
      case RenderStep::Kind::ExponentMark:
        out.push_back('E');
        // A negative exponent always gets '-'; '+' only where the format wrote "E+".
        if (exponent_negative) {
          out.push_back('-');
        } else if (step.plus) {
          out.push_back('+');
        }
        break;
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
        // Dates are rendered from x itself, sign included, not from the chosen value.
        text = render_date_time(*date, x, date1904);
      }
    }
  }
  // No applicable section or a failed rendering falls back to General of the whole value.
  if (!text) text = numformat_general(x);
  // Most number texts are printable ASCII, which cleaning keeps as it is.
  if (std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::move(*text);
  return clean_text(*text);
}

}  // namespace converter
