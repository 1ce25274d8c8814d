#include "tables/shared/table_markdown.h"

#include <algorithm>
#include <optional>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/cell_text.h"
#include "tables/shared/key_value_list.h"

namespace morvath::tables {
namespace {

using kolvex::trim_white_space;

bool is_upper_letter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && is_cell_letter(c) && kolvex::is_uppercase(c));
}
bool is_lower_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= 0xAA && is_cell_letter(c) && kolvex::is_lowercase(c));
}
bool is_cell_alphanumeric(char32_t c) {
  return is_cell_letter(c) || is_ascii_digit(c) || (c >= 0xB2 && kolvex::is_numeric(c));
}

std::optional<char32_t> first_letter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (is_cell_letter(c)) return c;
  }
  return std::nullopt;
}

bool first_letter_upper(std::string_view text) {
  const auto c = first_letter(text);
  return c && is_upper_letter(*c);
}
bool first_letter_lower(std::string_view text) {
  const auto c = first_letter(text);
  return c && is_lower_letter(*c);
}

bool first_alphanumeric_upper(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (is_cell_alphanumeric(c)) return is_upper_letter(c);
  }
  return false;
}

bool ends_with_stop(std::string_view t) {
  if (t.empty()) return false;
  const char last = t.back();
  return last == ',' || last == '.' || last == ':' || last == ';';
}

// Code-like value word: 1 to 8 bytes; digits up to 4; else a Roman numeral
// or dashes, digits and capitals with a digit.
bool is_value_word(std::string_view word) {
  if (word.empty() || word.size() > 8) return false;
  if (all_digits(word)) return word.size() <= 4;
  if (is_roman_numeral(word).valid) return true;
  bool digit = false;
  for (const char ch : word) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (ch != '-' && !(ch >= 'A' && ch <= 'Z')) return false;
  }
  return digit;
}

bool is_dot_leader_part(std::string_view t) {
  std::size_t dots = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if (c == U'.') ++dots;
    else if (!kolvex::is_white_space(c)) return false;
  }
  return dots >= 3;
}

void write_key_value_lines(const CellRows& cells, std::string& out) {
  for (const auto& row : cells) {
    std::vector<std::string_view> t;
    t.reserve(row.size());
    std::optional<std::size_t> last;
    for (std::size_t j = 0; j < row.size(); ++j) {
      t.push_back(trim_white_space(row[j]));
      if (!t.back().empty()) last = j;
    }
    if (!last) continue;
    const std::size_t v = *last;
    bool has_value = false;
    if (v > 0) {
      const auto words = split_words(t[v]);
      has_value = !words.empty() && std::all_of(words.begin(), words.end(), is_value_word);
    }
    const std::vector<std::string_view> parts(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(has_value ? v : v + 1));
    const std::string label = join_label_cells(parts);
    const std::string_view value = has_value ? t[v] : std::string_view{};
    if (label.empty() && value.empty()) continue;
    if (!label.empty()) {
      out += label;
      if (has_value) {
        out += '\t';
        out += value;
      }
    } else {
      out += value;
    }
    out += '\n';
  }
}

bool is_note(std::string_view s) {
  if (s.size() >= 2 && s.front() == '(') {
    const std::size_t close = s.find(')', 1);
    if (close != std::string_view::npos && (close == 1 || all_digits(s.substr(1, close - 1)))) return true;
  }
  if (s.size() >= 2) {
    const std::size_t close = s.find(')');
    if (close != std::string_view::npos && close >= 1 && all_digits(s.substr(0, close))) return true;
  }
  std::string head(s.substr(0, 6));
  for (char& ch : head)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return head.starts_with("note:") || head.starts_with("notes:");
}

bool is_numeric_text(std::string_view t) {
  return std::all_of(t.begin(), t.end(),
                     [](char ch) { return (ch >= '0' && ch <= '9') || ch == ',' || ch == '-' || ch == '.' || ch == ' '; });
}

// 2 to 4 dot-separated pieces of 1 to 3 digits, after trailing ")-.:".
bool is_short_section_number(std::string_view lead) {
  const auto words = split_words(lead);
  if (words.empty()) return false;
  std::string_view word = words.front();
  while (!word.empty() && (word.back() == ')' || word.back() == '-' || word.back() == '.' || word.back() == ':'))
    word.remove_suffix(1);
  const std::size_t pieces = dotted_number_pieces(word);
  return pieces >= 2 && pieces <= 4;
}

bool is_title_line(std::string_view s) {
  if (s.size() < 4 || s.size() > 40 || ends_with_stop(s)) return false;
  bool lower = false;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    if (is_ascii_digit(c)) return false;
    if (is_lower_letter(c)) lower = true;
    if (!is_cell_letter(c) && !kolvex::is_white_space(c) && c != U'&' && c != U'-' && c != U'/') return false;
  }
  if (s.size() == 4 && !lower) return false;
  if (!first_letter_upper(s)) return false;
  const std::size_t words = count_words_with_letters(s);
  return words >= 1 && words <= 4;
}

bool ends_open(std::string_view first) {
  std::string t(kolvex::trim_white_space_end(first));
  if (t.empty()) return false;
  for (char& ch : t)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  const char last = t.back();
  return t.ends_with(" and") || t.ends_with(" or") || last == ',' || last == '-' || last == '/';
}

using Row = std::vector<std::string>;

bool cell_runs_on(std::string_view cell) {
  const std::string_view t = kolvex::trim_white_space_end(cell);
  if (t.size() >= 2 && t.back() == '-' && t[t.size() - 2] != ' ' && t[t.size() - 2] != '-') return true;
  return std::count(t.begin(), t.end(), '(') > std::count(t.begin(), t.end(), ')');
}

std::size_t filled_count(const Row& row) {
  return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); }));
}

// Whether a row joins the last table row; t are its trimmed cells.
bool joins_previous(const std::vector<std::string_view>& t, const std::vector<Row>& table) {
  const std::size_t n = t.size();
  const std::string_view s = t[0];
  std::size_t filled = 0;
  std::vector<std::string_view> others;
  std::optional<std::size_t> lead_index;
  for (std::size_t j = 0; j < n; ++j) {
    if (t[j].empty()) continue;
    ++filled;
    if (!lead_index) lead_index = j;
    if (j >= 1) others.push_back(t[j]);
  }
  const std::size_t k = others.size();
  // The last line of a wrapped cell is short, so it passes for a value of
  // its own; the cell above ending in a hyphen or an open parenthesis says
  // the text runs on.
  if (s.empty() && k == 1 && table.size() >= 2 && *lead_index < table.back().size() &&
      cell_runs_on(table.back()[*lead_index]))
    return true;
  const bool short_pair = k == 1 && others.front().size() < 6;
  bool numeric_row = false;
  if (k >= 2) {
    std::size_t numeric = 0;
    std::size_t bytes = 0;
    for (const std::string_view other : others) {
      if (is_numeric_text(other)) ++numeric;
      bytes += other.size();
    }
    numeric_row = numeric > k / 2 && static_cast<float>(bytes) / static_cast<float>(k) <= 10.0f;
  }
  const std::size_t rows = table.size();
  const Row* prev = table.empty() ? nullptr : &table.back();
  const std::string_view prev_first = prev && !prev->empty() ? std::string_view(prev->front()) : std::string_view{};
  const bool prev_first_empty = prev && !prev->empty() && prev_first.empty();
  const std::size_t prev_filled = prev ? filled_count(*prev) : 0;
  const std::size_t header_filled = table.empty() ? 0 : filled_count(table.front());
  const std::size_t limit = header_filled > 4 ? header_filled / 2 : (header_filled == 0 ? 0 : header_filled - 1);

  bool label = false;
  bool forced = false;
  if (s.empty()) {
    const std::size_t i = *lead_index;
    const std::string_view lead = t[i];
    const std::size_t upper_others = static_cast<std::size_t>(
        std::count_if(others.begin(), others.end(), first_alphanumeric_upper));
    const bool wide = n >= 4 && k == n - 1 && upper_others + 1 >= k;
    bool titled = false;
    if (i == 1 && is_heading_like_cell(lead)) {
      if (n == 2) {
        titled = is_short_section_number(lead);
      } else if (k >= 2) {
        std::size_t upper_after = 0;
        for (std::size_t j = i + 1; j < n; ++j)
          if (!t[j].empty() && first_letter_upper(t[j])) ++upper_after;
        titled = upper_after >= 1;
      } else {
        titled = prev_first_empty && count_words_with_letters(lead) >= 2;
      }
    }
    label = wide || titled;
    forced = rows >= 2 && !short_pair && !numeric_row && !label;
  } else if (filled >= 2 && (starts_with_item_number(s) || first_letter_upper(s))) {
    label = std::any_of(others.begin(), others.end(), is_heading_like_cell);
  } else if (filled == 1 && header_filled >= 3) {
    label = is_title_line(s);
  }
  const bool continues =
      rows >= 2 && filled <= limit && !numeric_row && !label &&
      (prev_filled > filled || (first_letter_lower(s) && prev_filled == filled && ends_open(prev_first)));
  return forced || (continues && !short_pair);
}

// A '|' would split the cell and a line break end the row.
void write_cell(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '|') {
      out += "\\|";
    } else if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += ch;
    }
  }
}

struct PipeRows {
  std::vector<Row> table;
  std::vector<std::string> notes;
};

// The rows as the pipe table writes them: notes set apart, broken rows
// joined to the row they continue.
PipeRows collect_pipe_rows(const CellRows& cells) {
  PipeRows out;
  std::vector<Row>& table = out.table;
  std::vector<std::string>& notes = out.notes;
  for (const auto& row : cells) {
    std::vector<std::string_view> t;
    t.reserve(row.size());
    for (const std::string& cell : row) t.push_back(trim_white_space(cell));
    if (std::all_of(t.begin(), t.end(), [](std::string_view c) { return c.empty(); })) continue;
    if (is_note(t[0])) {
      std::string note;
      for (const std::string_view c : t) {
        if (c.empty()) continue;
        if (!note.empty()) note += ' ';
        note += c;
      }
      notes.push_back(std::move(note));
      continue;
    }
    if (joins_previous(t, table)) {
      Row& prev = table.back();
      for (std::size_t j = 0; j < t.size(); ++j) {
        if (t[j].empty()) continue;
        // Cells past the previous row's end go to its last cell.
        std::string& cell = prev.empty() ? prev.emplace_back() : prev[std::min(j, prev.size() - 1)];
        if (!cell.empty()) cell += ' ';
        cell += t[j];
      }
      continue;
    }
    table.emplace_back(t.begin(), t.end());
  }
  return out;
}

void write_pipe_table(const CellRows& cells, std::string& out) {
  const PipeRows rows = collect_pipe_rows(cells);
  const std::vector<Row>& table = rows.table;
  const std::vector<std::string>& notes = rows.notes;
  if (!table.empty()) {
    // Every row as wide as the widest: readers cut cells past the header's
    // count, and even rows read alike in any reader.
    std::size_t width = 0;
    for (const Row& row : table) width = std::max(width, row.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
      out += '|';
      for (std::size_t j = 0; j < width; ++j) {
        out += ' ';
        if (j < table[r].size()) write_cell(table[r][j], out);
        out += " |";
      }
      if (r == 0) {
        out += "\n|";
        for (std::size_t j = 0; j < width; ++j) out += " --- |";
      }
      out += '\n';
    }
    if (!notes.empty()) out += '\n';
  }
  // Notes stand on their own when no row made a table: their items are taken.
  for (const std::string& note : notes) {
    out += note;
    out += '\n';
  }
}

}  // namespace

std::string format_table_markdown(const DetectedTable& table) {
  std::string out;
  if (table.cells.empty() || table.cells.front().empty()) return out;
  if (table.is_key_value_list)
    write_key_value_lines(table.cells, out);
  else
    write_pipe_table(table.cells, out);
  return out;
}

std::size_t pipe_table_rows(const CellRows& cells) { return collect_pipe_rows(cells).table.size(); }

bool is_heading_like_cell(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.size() < 3 || t.size() > 80) return false;
  if (!first_letter_upper(t) && !starts_with_item_number(t)) return false;
  if (ends_with_stop(t)) return false;
  const std::size_t words = count_words_with_letters(t);
  return words >= 1 && words <= 6;
}

std::size_t count_words_with_letters(std::string_view text) {
  std::size_t count = 0;
  for (const std::string_view word : split_words(text))
    if (has_letter(word)) ++count;
  return count;
}

bool starts_with_item_number(std::string_view text) {
  const std::string_view t = text.substr(kolvex::leading_white_space(text));
  std::size_t digits = 0;
  while (digits < t.size() && digits < 4 && t[digits] >= '0' && t[digits] <= '9') ++digits;
  if (digits < 1 || digits > 3 || digits >= t.size()) return false;
  const char next = t[digits];
  return next == ')' || next == '-' || next == '.' || next == ':';
}

std::string join_label_cells(const std::vector<std::string_view>& parts) {
  std::string label;
  for (const std::string_view part : parts) {
    if (part.empty() || is_dot_leader_part(trim_white_space(part))) continue;
    if (!label.empty()) label += ' ';
    label += part;
  }
  return label;
}

}  // namespace morvath::tables
