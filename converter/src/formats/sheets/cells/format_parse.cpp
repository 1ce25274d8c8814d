#include "formats/sheets/cells/format_parse.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "base/text/white_space.h"
#include "formats/sheets/cells/decimal_digits.h"
#include "formats/sheets/cells/render_number.h"

namespace converter {
namespace {

using Kind = FormatToken::Kind;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (ascii_lower(text[at + k]) != ascii_lower(word[k])) return false;
  }
  return true;
}

// Bytes of the UTF-8 character starting at i (a stray byte counts alone).
std::size_t char_length(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t want = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  std::size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

FormatToken token(Kind kind) {
  FormatToken t;
  t.kind = kind;
  return t;
}

FormatToken literal_token(std::string text) {
  FormatToken t;
  t.kind = Kind::Literal;
  t.text = std::move(text);
  return t;
}

void append_literal(std::vector<FormatToken>& tokens, std::string_view text) {
  if (!tokens.empty() && tokens.back().kind == Kind::Literal) {
    tokens.back().text.append(text);
  } else {
    tokens.push_back(literal_token(std::string(text)));
  }
}

// What the first pass gathers from one section.
struct FirstPass {
  std::vector<FormatToken> tokens;
  std::vector<char> letters;  // one per date/time letter run, AM/PM, elapsed bracket
  std::optional<SectionCondition> condition;
  std::optional<std::size_t> general_position;
  bool elapsed = false;
  // Characters of the tokens before the last one, summed as tokens settle:
  // only the last token, a literal, can still grow.
  std::size_t settled_tokens = 0;
  std::size_t settled_characters = 0;
};

std::size_t token_characters(const FormatToken& t) { return t.kind == FormatToken::Kind::Literal ? t.text.size() : 1; }

bool is_colour(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (char c : text) lower.push_back(ascii_lower(c));
  for (std::string_view name : {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"}) {
    if (lower == name) return true;
  }
  if (lower.rfind("color", 0) != 0) return false;
  std::string_view number = kolvex::trim_white_space(std::string_view(lower).substr(5));
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  if (number.empty() || number.size() > 3) return false;
  unsigned value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 56;
}

bool all_of_letter(std::string_view text, char lower) {
  for (char c : text) {
    if (ascii_lower(c) != lower) return false;
  }
  return true;
}

// The text between "[" and "]".
bool read_bracket(std::string_view text, FirstPass& pass) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '$') {
    std::string_view currency = text.substr(1);
    currency = currency.substr(0, currency.find('-'));
    if (!currency.empty()) pass.tokens.push_back(literal_token(std::string(currency)));
    return true;
  }
  if (first == '<' || first == '=' || first == '>') {
    if (pass.condition) return false;
    SectionCondition condition;
    std::size_t op_length = 1;
    if (text.rfind(">=", 0) == 0) {
      condition.op = ConditionOp::GreaterEqual, op_length = 2;
    } else if (text.rfind("<=", 0) == 0) {
      condition.op = ConditionOp::LessEqual, op_length = 2;
    } else if (text.rfind("<>", 0) == 0) {
      condition.op = ConditionOp::NotEqual, op_length = 2;
    } else {
      condition.op = first == '<' ? ConditionOp::Less : first == '>' ? ConditionOp::Greater : ConditionOp::Equal;
    }
    const auto threshold = read_decimal_number(kolvex::trim_white_space(text.substr(op_length)));
    if (!threshold) return false;
    condition.threshold = *threshold;
    pass.condition = condition;
    return true;
  }
  const char lower = ascii_lower(first);
  if ((lower == 'h' || lower == 'm' || lower == 's') && all_of_letter(text, lower)) {
    pass.letters.push_back(lower);
    pass.elapsed = true;
    return true;
  }
  return is_colour(text);
}

bool first_pass(std::string_view s, FirstPass& pass) {
  auto& tokens = pass.tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    switch (c) {
      case ' ': case '$': case '(': case ')': case '+': case '-': case ':':
        append_literal(tokens, s.substr(i, 1));
        ++i;
        break;
      case '"': {
        const std::size_t close = s.find('"', i + 1);
        if (close == std::string_view::npos) return false;
        append_literal(tokens, s.substr(i + 1, close - i - 1));
        i = close + 1;
        break;
      }
      case '\\':
      case '_':
      case '*': {
        if (i + 1 >= s.size()) return false;
        const std::size_t n = char_length(s, i + 1);
        if (c == '\\') append_literal(tokens, s.substr(i + 1, n));
        if (c == '_') tokens.push_back(token(Kind::Space));
        i += 1 + n;
        break;
      }
      case '0': case '#': case '?': {
        FormatToken t = token(Kind::Digit);
        t.placeholder = c;
        tokens.push_back(t);
        ++i;
        break;
      }
      case '.': tokens.push_back(token(Kind::DecimalPoint)); ++i; break;
      case '%': tokens.push_back(token(Kind::Percent)); ++i; break;
      case ',': tokens.push_back(token(Kind::Comma)); ++i; break;
      case '/': tokens.push_back(token(Kind::Slash)); ++i; break;
      case '@': tokens.push_back(token(Kind::TextPlaceholder)); ++i; break;
      case 'E': case 'e': {
        if (i + 1 >= s.size() || (s[i + 1] != '+' && s[i + 1] != '-')) return false;
        FormatToken t = token(Kind::ExponentMark);
        t.plus = s[i + 1] == '+';
        tokens.push_back(t);
        i += 2;
        break;
      }
      case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
        std::size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        FormatToken t = token(Kind::DigitRun);
        t.text = std::string(s.substr(i, j - i));
        tokens.push_back(std::move(t));
        i = j;
        break;
      }
      case 'D': case 'd': case 'H': case 'h': case 'M': case 'm': case 'S': case 's': case 'Y': case 'y': {
        const char lower = ascii_lower(c);
        while (i < s.size() && ascii_lower(s[i]) == lower) ++i;
        pass.letters.push_back(lower);
        break;
      }
      case 'A': case 'a':
        if (starts_with_ignoring_case(s, i, "AM/PM")) {
          i += 5;
        } else if (starts_with_ignoring_case(s, i, "A/P")) {
          i += 3;
        } else {
          return false;
        }
        pass.letters.push_back('a');
        break;
      case 'G': case 'g': {
        if (!starts_with_ignoring_case(s, i, "General")) return false;
        for (; pass.settled_tokens + 1 < tokens.size(); ++pass.settled_tokens) {
          pass.settled_characters += token_characters(tokens[pass.settled_tokens]);
        }
        pass.general_position =
            pass.settled_characters + (tokens.empty() ? 0 : token_characters(tokens.back()));
        i += 7;
        break;
      }
      case '[': {
        const std::size_t close = s.find(']', i + 1);
        if (close == std::string_view::npos) return false;
        if (!read_bracket(s.substr(i + 1, close - i - 1), pass)) return false;
        i = close + 1;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

DateTimeSection date_time_flags(const std::vector<char>& letters, bool elapsed) {
  DateTimeSection out;
  if (elapsed) {
    out.has_time = true;
    out.elapsed = true;
    return out;
  }
  for (std::size_t k = 0; k < letters.size(); ++k) {
    bool time = false;
    switch (letters[k]) {
      case 'a': case 'h': case 's': time = true; break;
      case 'm':
        time = (k > 0 && letters[k - 1] == 'h') || (k + 1 < letters.size() && letters[k + 1] == 's');
        break;
      default: time = false; break;
    }
    (time ? out.has_time : out.has_date) = true;
  }
  return out;
}

std::optional<std::uint64_t> read_u64(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

std::optional<NumberSection> second_pass(std::vector<FormatToken> input) {
  NumberSection section;
  auto& out = section.tokens;
  out.reserve(input.size());
  DigitPart phase = DigitPart::Integer;
  bool fraction_started = false;
  for (std::size_t k = 0; k < input.size(); ++k) {
    FormatToken& t = input[k];
    switch (t.kind) {
      case Kind::Digit:
        if (section.fixed_denominator) return std::nullopt;
        t.part = phase;
        out.push_back(std::move(t));
        break;
      case Kind::DecimalPoint:
        if (phase != DigitPart::Integer) return std::nullopt;
        out.push_back(std::move(t));
        phase = DigitPart::Decimal;
        break;
      case Kind::Percent:
        ++section.percent_count;
        out.push_back(std::move(t));
        break;
      case Kind::Literal:
      case Kind::Comma:
      case Kind::Space:
        out.push_back(std::move(t));
        break;
      case Kind::DigitRun:
        return std::nullopt;
      case Kind::ExponentMark:
        if (section.scientific || phase == DigitPart::Denominator) return std::nullopt;
        section.scientific = true;
        phase = DigitPart::Exponent;
        out.push_back(std::move(t));
        break;
      case Kind::Slash: {
        std::size_t run = 0;
        while (run < out.size() && out[out.size() - 1 - run].kind == Kind::Digit &&
               out[out.size() - 1 - run].part == DigitPart::Integer) {
          ++run;
        }
        if (fraction_started || phase != DigitPart::Integer || run == 0) {
          append_literal(out, "/");
          break;
        }
        fraction_started = true;
        for (std::size_t r = 0; r < run; ++r) out[out.size() - 1 - r].part = DigitPart::Numerator;
        out.push_back(std::move(t));
        phase = DigitPart::Denominator;
        if (k + 1 < input.size() && input[k + 1].kind == Kind::DigitRun) {
          const auto denominator = read_u64(input[k + 1].text);
          if (!denominator) return std::nullopt;
          section.fixed_denominator = *denominator;
          out.push_back(literal_token(std::move(input[k + 1].text)));
          ++k;
        }
        break;
      }
      case Kind::TextPlaceholder:
        return std::nullopt;  // decided before the second pass
    }
  }

  // Commas by their place among the digit placeholders.
  std::optional<std::size_t> first_digit, last_digit;
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out[k].kind != Kind::Digit) continue;
    if (!first_digit) first_digit = k;
    last_digit = k;
  }
  std::vector<FormatToken> resolved;
  resolved.reserve(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (out[k].kind != Kind::Comma) {
      resolved.push_back(std::move(out[k]));
      continue;
    }
    if (!first_digit || k < *first_digit) {
      append_literal(resolved, ",");
    } else if (k > *last_digit) {
      if (section.scale_commas < std::numeric_limits<std::uint32_t>::max()) ++section.scale_commas;
    } else {
      section.thousands = true;
    }
  }
  out = std::move(resolved);

  bool has_exponent_digit = false;
  for (const FormatToken& t : out) {
    if (t.kind != Kind::Digit) continue;
    switch (t.part) {
      case DigitPart::Integer: ++section.integer_digits; break;
      case DigitPart::Decimal: ++section.decimal_digits; break;
      case DigitPart::Exponent: has_exponent_digit = true; break;
      case DigitPart::Numerator: ++section.numerator_digits; break;
      case DigitPart::Denominator: ++section.denominator_digits; break;
    }
  }
  if (section.scientific && !has_exponent_digit) return std::nullopt;
  if (section.numerator_digits > 0 && section.denominator_digits == 0 && !section.fixed_denominator) {
    return std::nullopt;
  }
  numformat_prepare_section(section);
  return section;
}

std::optional<std::vector<std::string_view>> split_sections(std::string_view code) {
  std::vector<std::string_view> sections;
  std::size_t start = 0, i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      if (sections.size() >= 4) return std::nullopt;  // a fifth section follows
      start = ++i;
    } else if (c == '"' || c == '[') {
      const std::size_t close = code.find(c == '"' ? '"' : ']', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      i = close + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      if (i + 1 >= code.size()) return std::nullopt;
      i += 1 + char_length(code, i + 1);
    } else {
      ++i;
    }
  }
  sections.push_back(code.substr(start));
  return sections;
}

}  // namespace

std::optional<FormatSection> numformat_parse_section(std::string_view code) {
  FirstPass pass;
  if (!first_pass(code, pass)) return std::nullopt;
  FormatSection section;
  section.condition = pass.condition;

  if (pass.general_position) {
    std::string text;
    for (const FormatToken& t : pass.tokens) {
      if (t.kind == Kind::Literal) {
        text.append(t.text);
      } else if (t.kind == Kind::Space) {
        text.push_back(' ');
      } else {
        return std::nullopt;
      }
    }
    const std::size_t cut = std::min(*pass.general_position, text.size());
    section.kind = GeneralSection{text.substr(0, cut), text.substr(cut)};
    return section;
  }

  if (!pass.letters.empty()) {
    for (const FormatToken& t : pass.tokens) {
      if (t.kind == Kind::DigitRun || t.kind == Kind::ExponentMark || t.kind == Kind::TextPlaceholder) {
        return std::nullopt;
      }
    }
    section.kind = date_time_flags(pass.letters, pass.elapsed);
    return section;
  }

  bool has_text_placeholder = false;
  for (const FormatToken& t : pass.tokens) has_text_placeholder |= t.kind == Kind::TextPlaceholder;
  if (has_text_placeholder) {
    TextSection text;
    for (FormatToken& t : pass.tokens) {
      switch (t.kind) {
        case Kind::Digit: case Kind::DecimalPoint: case Kind::DigitRun: case Kind::ExponentMark: case Kind::Slash:
          return std::nullopt;
        case Kind::Percent: append_literal(text.tokens, "%"); break;
        case Kind::Comma: append_literal(text.tokens, ","); break;
        case Kind::Literal:
          if (!t.text.empty()) text.tokens.push_back(std::move(t));
          break;
        default: text.tokens.push_back(std::move(t)); break;
      }
    }
    for (const FormatToken& t : text.tokens) {
      if (t.kind == Kind::Literal) text.without_text += t.text;
      if (t.kind == Kind::Space) text.without_text.push_back(' ');
      if (t.kind == Kind::TextPlaceholder) ++text.text_placeholders;
    }
    section.kind = std::move(text);
    return section;
  }

  auto number = second_pass(std::move(pass.tokens));
  if (!number) return std::nullopt;
  section.kind = std::move(*number);
  return section;
}

std::optional<NumberFormat> numformat_parse(std::string_view code) {
  const auto texts = split_sections(code);
  if (!texts) return std::nullopt;
  NumberFormat format;
  format.sections.reserve(texts->size());
  for (std::string_view text : *texts) {
    auto section = numformat_parse_section(text);
    if (!section) return std::nullopt;
    format.sections.push_back(std::move(*section));
  }

  std::size_t conditions = 0;
  const std::size_t n = format.sections.size();
  for (std::size_t k = 0; k < n; ++k) {
    const FormatSection& s = format.sections[k];
    if (s.condition) ++conditions;
    if (std::holds_alternative<TextSection>(s.kind) && (k + 1 != n || s.condition)) return std::nullopt;
  }
  if (conditions > 2) return std::nullopt;
  if (n == 4 && !std::holds_alternative<TextSection>(format.sections[3].kind)) {
    const auto* number = std::get_if<NumberSection>(&format.sections[3].kind);
    if (!number || !number->tokens.empty()) return std::nullopt;
  }
  return format;
}

}  // namespace converter
