#include "markdown/line_tests.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/text/char_class.h"
#include "base/text/lower_case.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

constexpr std::array<std::string_view, 18> caption_prefixes = {
    "Figura ", "Fig. ",    "Fig ",      "Tabela ", "Source:", "Fonte:", "Source ", "Fonte ", "Note:",
    "Nota:",   "Chart ",   "Gráfico ",  "Graph ",  "Diagram ", "Image ", "Imagem ", "Photo ", "Foto ",
};

constexpr std::array<std::string_view, 6> bullet_prefixes = {
    "\u2022 ", "\u25CF ", "\u25CB ", "\u25E6 ", "- ", "* ",
};

constexpr std::array<std::string_view, 20> title_case_stop_words = {
    "a", "an", "of", "or", "to", "in", "on", "at", "by", "as",
    "is", "the", "and", "for", "are", "with", "from", "that", "than", "into",
};

constexpr std::array<char32_t, 14> formula_symbols = {
    U'<', U'=', U'>', 0x00B1, 0x2211, 0x221A, 0x221D, 0x222B, 0x2248, 0x2260, 0x2264, 0x2265, 0x226A, 0x226B,
};

constexpr std::array<std::string_view, 5> definitional_verbs = {"equals", "denotes", "implies", "satisfies",
                                                                "signifies"};

template <std::size_t N>
bool is_one_of(std::string_view s, const std::array<std::string_view, N>& list) {
  for (std::string_view entry : list)
    if (s == entry) return true;
  return false;
}

bool starts_with_any_bullet(std::string_view s) {
  for (std::string_view prefix : bullet_prefixes)
    if (s.starts_with(prefix)) return true;
  return false;
}

// The bytes of s whose full lower case spells prefix, if it does; only
// the characters needed are lowered.
std::optional<std::size_t> lowered_prefix_length(std::string_view s, std::string_view prefix) {
  std::size_t pos = 0;
  std::size_t matched = 0;
  while (matched < prefix.size()) {
    if (pos >= s.size()) return std::nullopt;
    // An ASCII character lowers to one byte, without a string of its own.
    if (const auto byte = static_cast<unsigned char>(s[pos]); byte < 0x80) {
      const char lowered = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
      if (prefix[matched] != lowered) return std::nullopt;
      ++pos;
      ++matched;
      continue;
    }
    const std::size_t at = pos;
    kolvex::next_utf8_char(s, pos);
    const std::string lowered = kolvex::lower_case_full(s.substr(at, pos - at));
    if (prefix.substr(matched, lowered.size()) != lowered) return std::nullopt;
    matched += lowered.size();
  }
  return pos;
}

// After "Figure " or "Table ": a number, '#' or '(' must follow.
bool caption_number_follows(std::string_view rest) {
  rest = trim_start(rest);
  if (rest.empty()) return false;
  const char c = rest.front();
  return (c >= '0' && c <= '9') || c == '#' || c == '(';
}

bool is_parenthesised_number(std::string_view s) {
  if (s.size() < 3 || s.size() > 5 || s.front() != '(' || s.back() != ')') return false;
  for (char c : s.substr(1, s.size() - 2))
    if (c < '0' || c > '9') return false;
  return true;
}

// 1 to 3 ASCII digits.
bool is_short_digit_run(std::string_view s) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// '+' then digits, at most 2^32 - 1.
std::optional<std::uint64_t> unsigned_decimal(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return value;
}

bool has_formula_symbol(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    for (char32_t symbol : formula_symbols)
      if (c == symbol) return true;
  }
  return false;
}

// The equation-number opening '(n) ...': true answers only, else none.
std::optional<bool> equation_number_opening(std::string_view t) {
  const std::size_t first_space = t.find(' ');
  const std::string_view a = t.substr(0, first_space);
  if (!is_parenthesised_number(a)) return std::nullopt;
  std::optional<std::string_view> b;
  if (first_space != std::string_view::npos) {
    const std::string_view after = t.substr(first_space + 1);
    b = after.substr(0, after.find(' '));
  }
  if (b) {
    const auto value = unsigned_decimal(*b);
    const auto limit = unsigned_decimal(a.substr(1, a.size() - 2));
    if (value && limit && *value <= *limit) return true;
  }
  if (has_formula_symbol(t)) return true;
  if (b && !b->empty() && (b->back() == ',' || b->back() == ':')) return true;
  return std::nullopt;
}

// False when every word with letters that is not a stop word starts upper
// case, or when there is no such word.
bool has_uncapitalised_content_word(std::string_view t) {
  bool any_content = false;
  bool all_capitalised = true;
  for_each_word(t, [&](std::string_view word) {
    // Most words are ASCII: their letters are lowered in place, and only a
    // word as short as a stop word need be compared.
    if (std::all_of(word.begin(), word.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
      std::array<char, 8> lowered{};
      std::size_t count = 0;
      bool first_upper = false;
      for (const char ch : word) {
        if (!kolvex::is_ascii_letter(static_cast<unsigned char>(ch))) continue;
        if (count == 0) first_upper = ch >= 'A' && ch <= 'Z';
        if (count < lowered.size()) lowered[count] = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        ++count;
      }
      if (count == 0) return true;
      if (count <= lowered.size() && is_one_of(std::string_view(lowered.data(), count), title_case_stop_words))
        return true;
      any_content = true;
      if (!first_upper) all_capitalised = false;
      return true;
    }
    std::string letters;
    bool first_upper = false;
    std::size_t pos = 0;
    while (pos < word.size()) {
      const std::size_t at = pos;
      const char32_t c = kolvex::next_utf8_char(word, pos);
      if (!kolvex::is_alphabetic(c)) continue;
      if (letters.empty()) first_upper = kolvex::is_uppercase(c);
      letters.append(word.substr(at, pos - at));
    }
    if (letters.empty()) return true;
    if (is_one_of(kolvex::lower_case_full(letters), title_case_stop_words)) return true;
    any_content = true;
    if (!first_upper) all_capitalised = false;
    return true;
  });
  return any_content && !all_capitalised;
}

bool ends_with_mark_closer(std::string_view word) {
  return !word.empty() && (word.back() == '.' || word.back() == ')' || word.back() == ':');
}

// A leading '2.1', '3)' or 'IV.' shows a numbered heading, not running text.
bool opens_with_section_number(std::string_view t) {
  const std::string_view f = first_word(t);
  std::string_view number = f;
  while (!number.empty() && (number.back() == '.' || number.back() == ')' || number.back() == ':'))
    number.remove_suffix(1);
  if (number.empty()) return false;
  std::size_t pieces = 0;
  bool all_digits = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = number.find('.', start);
    ++pieces;
    if (!is_short_digit_run(number.substr(start, dot - start))) all_digits = false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (all_digits) return pieces > 1 || ends_with_mark_closer(f);
  return ends_with_mark_closer(f) && parse_roman_numeral(number).has_value();
}

bool ends_with_definitional_verb(std::string_view t) {
  std::string_view word = last_word(t);
  while (!word.empty()) {
    const kolvex::Utf8Char c = kolvex::decode_utf8(word, 0);
    if (kolvex::is_alphanumeric(c.cp)) break;
    word.remove_prefix(c.len);
  }
  while (!word.empty()) {
    const kolvex::Utf8Char c = kolvex::decode_utf8_before(word, word.size());
    if (kolvex::is_alphanumeric(c.cp)) break;
    word.remove_suffix(c.len);
  }
  return !word.empty() && is_one_of(kolvex::lower_case_full(word), definitional_verbs);
}

// An item's mark as a sequence reads it: a number of up to three digits
// (a year is no item's number: years run on in sequence down a page of
// history), a letter or a roman numeral, closed by '.' or ')' or held in
// brackets, or a decimal of up to four parts ("1.1", "2.1."), then white
// space or nothing.
struct SequenceMark {
  enum class Kind : std::uint8_t { Number, Letter, Roman, Decimal } kind = Kind::Number;
  bool bracketed = false;
  bool upper_case = false;
  char close = 0;
  std::array<std::uint32_t, 4> parts{};
  std::size_t depth = 1;
};

bool ends_mark(std::string_view s, std::size_t i) { return i >= s.size() || s[i] == ' ' || s[i] == '\t'; }

// A lower- or upper-case roman numeral, as parse_roman_numeral reads it.
std::optional<std::uint32_t> roman_value(std::string_view letters, bool upper_case) {
  std::string upper(letters);
  for (char& c : upper)
    if (!upper_case) c = static_cast<char>(c - 'a' + 'A');
  return parse_roman_numeral(upper);
}

// The readings of a mark, at most two: "i." is the ninth letter and the
// first numeral. Held in place: lists are judged line by line.
struct SequenceMarks {
  std::array<SequenceMark, 2> at{};
  std::size_t count = 0;
  void push_back(const SequenceMark& m) { at[count++] = m; }
  bool empty() const { return count == 0; }
  const SequenceMark* begin() const { return at.data(); }
  const SequenceMark* end() const { return at.data() + count; }
  SequenceMark* begin() { return at.data(); }
  SequenceMark* end() { return at.data() + count; }
};

SequenceMarks sequence_marks(std::string_view s) {
  SequenceMarks marks;
  SequenceMark mark;
  std::size_t i = 0;
  if (!s.empty() && s[0] == '(') {
    mark.bracketed = true;
    i = 1;
  }
  const std::size_t start = i;
  // Digits, with dots between parts.
  std::size_t depth = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && depth < mark.parts.size()) {
    std::size_t digits = 0;
    std::uint32_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (++digits > 3) return marks;
      value = value * 10 + static_cast<std::uint32_t>(s[i++] - '0');
    }
    mark.parts[depth++] = value;
    if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9' && !mark.bracketed) {
      ++i;
      continue;
    }
    break;
  }
  if (depth > 1) {
    mark.kind = SequenceMark::Kind::Decimal;
    mark.depth = depth;
    if (i < s.size() && s[i] == '.') mark.close = s[i++];
    if (ends_mark(s, i)) marks.push_back(mark);
    return marks;
  }
  if (depth == 1) {
    mark.kind = SequenceMark::Kind::Number;
  } else {
    while (i < s.size() && kolvex::is_ascii_letter(static_cast<char32_t>(s[i])) && i - start < 8) ++i;
    const std::string_view letters = s.substr(start, i - start);
    if (letters.empty()) return marks;
    mark.upper_case = letters[0] >= 'A' && letters[0] <= 'Z';
    const bool one_case = std::all_of(letters.begin(), letters.end(), [&](char c) {
      return (c >= 'A' && c <= 'Z') == mark.upper_case;
    });
    if (!one_case) return marks;
    if (letters.size() == 1) {
      SequenceMark letter = mark;
      letter.kind = SequenceMark::Kind::Letter;
      letter.parts[0] = static_cast<std::uint32_t>(letters[0] - (mark.upper_case ? 'A' : 'a'));
      marks.push_back(letter);
    }
    if (const auto value = roman_value(letters, mark.upper_case)) {
      SequenceMark roman = mark;
      roman.kind = SequenceMark::Kind::Roman;
      roman.parts[0] = *value;
      marks.push_back(roman);
    }
    if (marks.empty()) return marks;
  }
  const char close = i < s.size() ? s[i] : '\0';
  const bool closed = mark.bracketed ? close == ')' : close == '.' || close == ')';
  if (!closed || !ends_mark(s, i + 1)) return {};
  if (depth == 1) marks.push_back(mark);
  for (SequenceMark& m : marks) m.close = close;
  return marks;
}

// `b` comes right after `a`: the next number, letter or numeral, or a
// decimal's next part at some depth with the parts below it back at 1
// ("1.2" then "1.3" or "2.1").
bool comes_after(const SequenceMark& a, const SequenceMark& b) {
  if (a.kind != b.kind || a.bracketed != b.bracketed || a.close != b.close || a.upper_case != b.upper_case ||
      a.depth != b.depth)
    return false;
  for (std::size_t k = 0; k < a.depth; ++k) {
    if (b.parts[k] == a.parts[k]) continue;
    if (b.parts[k] != a.parts[k] + 1) return false;
    for (std::size_t rest = k + 1; rest < a.depth; ++rest)
      if (b.parts[rest] != 1) return false;
    return true;
  }
  return false;
}

}  // namespace

bool is_caption_line(std::string_view text) {
  const std::string_view s = kolvex::trim_white_space(text);
  if (s.empty()) return false;
  // Most lines differ from every prefix in their first byte.
  for (std::string_view prefix : caption_prefixes)
    if (s.front() == prefix.front() && s.starts_with(prefix)) return true;
  for (std::string_view prefix : {std::string_view("Figure "), std::string_view("Table ")})
    if (s.starts_with(prefix) && caption_number_follows(s.substr(prefix.size()))) return true;
  for (std::string_view prefix : {std::string_view("figure "), std::string_view("table ")})
    if (const auto n = lowered_prefix_length(s, prefix); n && caption_number_follows(s.substr(*n))) return true;
  return lowered_prefix_length(s, "source:").has_value();
}

bool starts_with_bullet(std::string_view text) { return starts_with_any_bullet(trim_start(text)); }

bool mark_follows(std::string_view first, std::string_view second) {
  const std::string_view a = trim_start(first);
  const std::string_view b = trim_start(second);
  for (std::string_view prefix : bullet_prefixes)
    if (a.starts_with(prefix)) return b.starts_with(prefix);
  const SequenceMarks before = sequence_marks(a);
  if (before.empty()) return false;
  for (const SequenceMark& y : sequence_marks(b))
    for (const SequenceMark& x : before)
      if (comes_after(x, y)) return true;
  return false;
}

bool opens_with_sequence_mark(std::string_view text) {
  const std::string_view s = trim_start(text);
  return starts_with_any_bullet(s) || !sequence_marks(s).empty();
}

bool ends_sentence(std::string_view text) {
  std::string_view s = kolvex::trim_white_space(text);
  while (!s.empty()) {
    const kolvex::Utf8Char c = kolvex::decode_utf8_before(s, s.size());
    switch (c.cp) {
      case U'"': case U'\'': case U')': case U']': case U'*': case U'\u2019': case U'\u201D': case U'\u00BB':
        s.remove_suffix(c.len);
        continue;
      case U'.': case U'!': case U'?': case U':': case U';': case U'\u2026':
      case U'\u3002': case U'\uFF01': case U'\uFF1A': case U'\uFF1B': case U'\uFF1F':
        return true;
      default:
        return false;
    }
  }
  return false;
}

bool is_list_item(std::string_view text) {
  const std::string_view s = trim_start(text);
  if (starts_with_any_bullet(s)) return true;
  // The first five characters, read one at a time.
  std::array<char32_t, 5> p{};
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size() && count < p.size();) p[count++] = kolvex::next_utf8_char(s, pos);
  bool has_digit = false;
  std::optional<std::size_t> mark;
  for (std::size_t k = 0; k < count; ++k) {
    if (is_ascii_digit(p[k])) has_digit = true;
    if (!mark && (p[k] == U'.' || p[k] == U')')) mark = k;
  }
  if (has_digit && mark) {
    bool digits_before = true;
    for (std::size_t k = 0; k < *mark; ++k)
      if (!is_ascii_digit(p[k])) digits_before = false;
    if (digits_before) return true;
  }
  if (count >= 2) {
    if (kolvex::is_ascii_letter(p[0]) && (p[1] == U')' || p[1] == U'.')) return true;
    if (p[0] == U'(' && count >= 3 && p[2] == U')') return true;
  }
  return false;
}

bool is_toc_entry(std::string_view text) {
  const std::string_view s = kolvex::trim_white_space_end(text);
  std::size_t digits = 0;
  while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9') ++digits;
  if (digits < 1 || digits > 4) return false;
  const std::string_view r = kolvex::trim_white_space_end(s.substr(0, s.size() - digits));
  return r.size() >= 3 && r.ends_with("...");
}

bool looks_like_body_text(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space_end(text);
  if (!t.empty() && count_words(t) <= 2) {
    std::size_t pos = 0;
    while (pos < t.size()) {
      const char32_t c = kolvex::next_utf8_char(t, pos);
      if (!kolvex::is_alphabetic(c)) continue;
      if (kolvex::is_lowercase(c)) return true;
      break;
    }
  }
  if (equation_number_opening(t)) return true;
  if (!t.empty()) {
    const char last = t.back();
    if (last == ':') {
      bool numbered = false;
      for_each_word(t, [&](std::string_view word) {
        numbered = is_parenthesised_number(word);
        return !numbered;
      });
      if (numbered) return true;
    }
    if (last == ':' || last == ';' || last == '!' || last == ')' || last == '.' || last == '?' || last == ']')
      return false;
  }
  if (!has_uncapitalised_content_word(t)) return false;
  if (opens_with_section_number(t)) return false;
  return ends_with_definitional_verb(t);
}

std::optional<std::uint32_t> parse_roman_numeral(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  auto value = [](char c) -> std::int32_t {
    switch (c) {
      case 'C': return 100;
      case 'I': return 1;
      case 'L': return 50;
      case 'V': return 5;
      case 'X': return 10;
      default: return 0;
    }
  };
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int32_t v = value(text[i]);
    if (v == 0) return std::nullopt;
    const std::int32_t next = i + 1 < text.size() ? value(text[i + 1]) : 0;
    sum += v < next ? -v : v;
  }
  if (sum <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(sum);
}

}  // namespace morvath::markdown
