/*
 * Decides how many leading rows of a table are header rows. A declared count wins, clamped to the
 * number of rows. Otherwise only the first row can be a header: it must have no spans, match the
 * modal width of the sampled body rows, and hold distinct single-line labels. The columns then
 * vote. A column that is 90% or more numbers, booleans or dates votes header when its label is
 * plain text, and data otherwise. Any other column votes data when a value repeats its label. With
 * no votes, the first row is a header unless one label reaches 65 characters. The number, boolean
 * and date tests come from classify_cell_text.
 */
#include "builders/header_rows.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "model/inlines.h"
#include "base/text/lower_case.h"

namespace converter {
namespace {

constexpr std::size_t long_text = 65;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text is an optional sign, digits, an optional fraction and an optional exponent, with at
// least one mantissa digit. "1.", ".5" and "-2e3" pass; ".", "1e" and "1e+" fail.
bool parses_as_decimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t int_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  std::size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits == 0 && frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// One trailing '%' and any spaces, commas, underscores and no-break spaces are removed before
// parsing, so "1,234.5%" is checked as "1234.5".
bool is_number(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.back() == '%') trimmed.remove_suffix(1);
  std::string kept;
  kept.reserve(trimmed.size());
  bool digit = false;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == ' ' || c == ',' || c == '_') continue;
    if (c == '\xC2' && i + 1 < trimmed.size() && trimmed[i + 1] == '\xA0') {  // U+00A0
      ++i;
      continue;
    }
    digit = digit || is_digit(c);
    kept += c;
  }
  return digit && parses_as_decimal(kept);
}

// The text splits at the first 'T' or space. Trailing 'Z's and everything from the first '.' of
// the time part are dropped. "1-2-3 4:5:6" passes, and so does a lone time such as "10:30".
bool is_date(std::string_view trimmed) {
  std::string_view date = trimmed;
  std::string_view time;
  const std::size_t cut = trimmed.find_first_of("T ");
  if (cut != std::string_view::npos) {
    date = trimmed.substr(0, cut);
    time = trimmed.substr(cut + 1);
  }
  while (!time.empty() && time.back() == 'Z') time.remove_suffix(1);
  time = time.substr(0, time.find('.'));
  if (numeric_field_count(date, "-/.") == 3) {
    if (time.empty()) return true;
    const std::size_t n = numeric_field_count(time, ":");
    return n == 2 || n == 3;
  }
  // A date part without three fields, followed by a time part, is not a date.
  if (!time.empty()) return false;
  const std::size_t n = numeric_field_count(date, ":");
  return n == 2 || n == 3;
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) next_utf8_char(text, pos);
  return n;
}

bool blank(std::string_view text) { return trim_white_space(text).empty(); }

// 1 + the position of the last text that is not blank; 0 when all are.
std::size_t used_width(const std::vector<std::string>& texts) {
  for (std::size_t i = texts.size(); i > 0; --i) {
    if (!blank(texts[i - 1])) return i;
  }
  return 0;
}

bool plain_first_row(const TableRow& row) {
  return std::all_of(row.begin(), row.end(), [](const TableCell& cell) {
    return !cell.covered && cell.col_span == 1 && cell.row_span == 1;
  });
}

}  // namespace

// Only the first listed separator that occurs in the text is used. Every field must be 1 to 4
// ASCII digits, so "1-2/3" splits at '-' into "1" and "2/3" and gives 0. An empty field from a
// leading or doubled separator also gives 0.
std::size_t numeric_field_count(std::string_view text, std::string_view separators) {
  char sep = 0;
  bool found = false;
  for (char s : separators) {
    if (text.find(s) != std::string_view::npos) {
      sep = s;
      found = true;
      break;
    }
  }
  if (!found) return 0;
  std::size_t fields = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find(sep, start), text.size());
    const std::string_view field = text.substr(start, end - start);
    if (field.empty() || field.size() > 4 || !std::all_of(field.begin(), field.end(), is_digit)) return 0;
    ++fields;
    if (end == text.size()) return fields;
    start = end + 1;
  }
}

// The order of tests matters. "1.2.3" fails the decimal parse and then counts as a Date, because
// its three '.' fields are numeric.
CellClass classify_cell_text(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return CellClass::Empty;
  if (is_number(trimmed)) return CellClass::Number;
  // Only short texts can be one of the four words.
  if (trimmed.size() <= 16) {
    const std::string lower = lower_case_full(trimmed);
    if (lower == "yes" || lower == "no" || lower == "true" || lower == "false") return CellClass::Boolean;
  }
  if (is_date(trimmed)) return CellClass::Date;
  return CellClass::Text;
}

// Covered cells, and cells holding anything other than paragraphs, give an empty text. Paragraphs
// are joined with '\n'.
std::vector<std::string> cell_texts(const TableRow& row) {
  std::vector<std::string> texts;
  texts.reserve(row.size());
  for (const TableCell& cell : row) {
    std::string text;
    if (!cell.covered) {
      const bool paragraphs_only = std::all_of(cell.content.begin(), cell.content.end(), [](const Block& b) {
        return std::holds_alternative<Paragraph>(b.variant());
      });
      if (paragraphs_only) {
        for (const Block& block : cell.content) {
          if (!text.empty()) text += '\n';
          inlines_plain_text(std::get<Paragraph>(block.variant()).content, text);
        }
      }
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

bool any_long_text(const std::vector<std::string>& texts, std::size_t n) {
  n = std::min(n, texts.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A text of fewer than 65 bytes has fewer than 65 characters.
    if (texts[i].size() >= long_text && char_count(texts[i]) >= long_text) return true;
  }
  return false;
}

std::size_t infer_header_rows(const std::vector<TableRow>& rows, std::size_t declared) {
  // A declared count larger than the table is cut to the number of rows.
  if (declared != 0) return std::min(declared, rows.size());
  if (rows.size() < 2) return 0;
  const TableRow& first = rows.front();
  // A first row with any span or covered cell is never treated as a header.
  if (!plain_first_row(first)) return 0;

  const std::size_t sample_end = std::min(rows.size(), header_inference_rows);

  // Modal slot count of the sample; ties go to the wider rows.
  std::map<std::size_t, std::size_t> widths;
  for (std::size_t i = 1; i < sample_end; ++i) ++widths[rows[i].size()];
  std::size_t modal = 0, modal_rows = 0;
  for (const auto& [width, count] : widths) {
    // Using >= lets a later, wider width win a tie. Two rows of width 2 and two of width 3 give a
    // modal width of 3.
    if (count >= modal_rows) {
      modal = width;
      modal_rows = count;
    }
  }
  if (modal != first.size()) return 0;

  const std::vector<std::string> header = cell_texts(first);
  std::vector<std::vector<std::string>> body;
  body.reserve(sample_end - 1);
  for (std::size_t i = 1; i < sample_end; ++i) body.push_back(cell_texts(rows[i]));

  std::size_t n = used_width(header);
  for (const auto& texts : body) n = std::max(n, used_width(texts));
  // A body row that uses more columns than the header row has rules out a header.
  if (n == 0 || n > first.size()) return 0;

  std::vector<std::string> header_keys(n);
  std::unordered_set<std::string> seen;
  for (std::size_t c = 0; c < n; ++c) {
    const std::string& text = header[c];
    const std::string_view trimmed = trim_white_space(text);
    // Only the first label may be blank, as above a column of row labels.
    if (trimmed.empty()) {
      if (c != 0) return 0;
      continue;
    }
    if (text.find('\n') != std::string::npos) return 0;
    header_keys[c] = lower_case_full(trimmed);
    // Labels that repeat with case ignored rule out a header.
    if (!seen.insert(header_keys[c]).second) return 0;
  }

  std::size_t header_votes = 0, data_votes = 0;
  for (std::size_t c = 0; c < n; ++c) {
    std::vector<std::string_view> values;
    for (const auto& texts : body) {
      if (c >= texts.size()) continue;
      const std::string_view v = trim_white_space(texts[c]);
      if (!v.empty()) values.push_back(v);
    }
    if (values.empty()) continue;

    std::size_t numbers = 0, booleans = 0, dates = 0;
    for (std::string_view v : values) {
      switch (classify_cell_text(v)) {
        case CellClass::Number: ++numbers; break;
        case CellClass::Boolean: ++booleans; break;
        case CellClass::Date: ++dates; break;
        default: break;
      }
    }
    const std::size_t k = values.size();
    // This is 90% in integer form: with k = 10, nine numbers give 90 >= 81, so the column counts
    // as typed.
    const bool typed = 10 * numbers >= 9 * k || 10 * booleans >= 9 * k || 10 * dates >= 9 * k;
    if (typed) {
      // A label that is itself a number, boolean or date over a typed column votes data.
      if (classify_cell_text(trim_white_space(header[c])) == CellClass::Text) {
        ++header_votes;
      } else {
        ++data_votes;
      }
      continue;
    }
    const std::string& key = header_keys[c];
    const bool repeated = std::any_of(values.begin(), values.end(),
                                      [&](std::string_view v) { return lower_case_full(v) == key; });
    if (repeated) ++data_votes;
  }

  // A header needs a strict majority, so a tie gives 0.
  if (header_votes + data_votes > 0) return header_votes > data_votes ? 1 : 0;
  // Without votes the first row is a header unless one of its first n labels has 65 or more
  // characters.
  return any_long_text(header, n) ? 0 : 1;
}

}  // namespace converter
