#include "tables/shared/key_value_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/shared/dot_leaders.h"

namespace morvath::tables {
namespace {

using kolvex::trim_white_space;

// Dashes, digits and capitals with a digit ('A-12'), or ", "-separated
// pieces of 1 to 4 digits ('3, 7, 12').
bool is_value_cell(std::string_view t) {
  bool digit = false;
  bool code = true;
  for (const char ch : t) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (ch != '-' && !(ch >= 'A' && ch <= 'Z')) code = false;
  }
  if (code && digit) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = t.find(", ", start);
    const std::string_view piece = t.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (piece.size() < 1 || piece.size() > 4 || !all_digits(piece)) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 2;
  }
}

bool is_leader_cell(std::string_view t) {
  std::size_t dots = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if (c == U'.') ++dots;
    else if (c != U' ' && !kolvex::is_white_space(c)) return false;
  }
  return dots >= 3 && dots > t.size() / 2;
}

bool is_label_with_leader(std::string_view t) {
  std::size_t run = 0;
  while (run < t.size() && t[t.size() - 1 - run] == '.') ++run;
  if (run < 3 || run == t.size() || t[t.size() - 1 - run] != ' ') return false;
  return has_letter(trim_white_space(t.substr(0, t.size() - run)));
}

bool is_key_value_row(const std::vector<std::string>& row) {
  bool value = false;
  for (const std::string& cell : row) {
    const std::string_view t = trim_white_space(cell);
    if (!t.empty() && is_value_cell(t)) {
      value = true;
      break;
    }
  }
  if (!value) return false;
  bool letter_before = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string_view t = trim_white_space(row[i]);
    if (t.empty()) continue;
    if (is_leader_cell(t)) {
      if (i > 0 && letter_before) return true;
    } else if (is_label_with_leader(t)) {
      return true;
    }
    letter_before = letter_before || has_letter(t);
  }
  return false;
}

// '2.1', '3.1.4.': 2 to 6 dot-separated pieces of 1 to 3 digits.
bool is_section_number(std::string_view word) {
  while (!word.empty() && word.back() == '.') word.remove_suffix(1);
  const std::size_t pieces = dotted_number_pieces(word);
  return pieces >= 2 && pieces <= 6;
}

bool is_sectioned_row(const std::vector<std::string>& row) {
  for (const std::string& cell : row) {
    const std::string_view t = trim_white_space(cell);
    if (t.empty()) continue;
    const auto words = split_words(t);
    return !words.empty() && is_section_number(words.front());
  }
  return false;
}

bool section_numbered_contents(const CellRows& cells, std::size_t w) {
  const std::size_t n = cells.size();
  std::size_t sectioned = 0;
  std::size_t filled = 0;
  std::size_t numeric = 0;
  for (const auto& row : cells) {
    if (is_sectioned_row(row)) ++sectioned;
    if (row.size() < w) continue;
    const std::string_view last = trim_white_space(row[w - 1]);
    if (last.empty()) continue;
    ++filled;
    const auto words = split_words(last);
    if (std::all_of(words.begin(), words.end(), all_digits)) ++numeric;
  }
  return static_cast<float>(sectioned) / static_cast<float>(n) >= 0.6f && filled >= 3 &&
         static_cast<float>(numeric) / static_cast<float>(filled) >= 0.7f;
}

bool page_number_column(const CellRows& cells, std::size_t w) {
  const std::size_t n = cells.size();
  const auto value_cell = [w](const std::vector<std::string>& row) {
    return row.size() >= w ? trim_white_space(row[w - 1]) : std::string_view{};
  };
  if (!parse_cell_number(value_cell(cells.front()))) return false;
  std::size_t filled = 0;
  std::vector<std::uint32_t> numbers;
  std::size_t labelled = 0;
  std::size_t labelled_words = 0;
  for (const auto& row : cells) {
    const std::string_view v = value_cell(row);
    if (!v.empty()) {
      ++filled;
      if (const auto number = parse_cell_number(v)) numbers.push_back(*number);
    }
    if (!row.empty() && has_letter(row.front())) {
      ++labelled;
      for (const std::string_view word : split_words(row.front()))
        if (has_letter(word)) ++labelled_words;
    }
  }
  const float count = static_cast<float>(numbers.size());
  if (filled < 4 || static_cast<float>(filled) * 0.7f > count) return false;
  if (static_cast<float>(n) * 0.6f > static_cast<float>(labelled) || numbers.size() < 2) return false;
  std::size_t rising = 0;
  for (std::size_t i = 1; i < numbers.size(); ++i)
    if (numbers[i] >= numbers[i - 1]) ++rising;
  if ((count - 1.0f) * 0.7f > static_cast<float>(rising)) return false;
  const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
  std::vector<std::uint32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  const bool distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  if (distinct && static_cast<std::uint64_t>(*high) - *low + 1 == numbers.size()) {
    return labelled > 0 &&
           static_cast<float>(labelled_words) / static_cast<float>(labelled) >= 1.8f;
  }
  return true;
}

}  // namespace

bool is_key_value_list(const CellRows& cells) {
  const std::size_t n = cells.size();
  if (n == 0) return false;
  const std::size_t w = cells.front().size();
  const std::size_t key_value_rows =
      static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), is_key_value_row));
  if (static_cast<float>(key_value_rows) / static_cast<float>(n) >= 0.3f) return true;
  if (has_dot_leaders(cells)) return true;
  if (n >= 4 && w >= 2 && section_numbered_contents(cells, w)) return true;
  if (w < 2 || w >= 4 || n < 5) return false;
  return page_number_column(cells, w);
}

DetectedTable detected_table_new(std::vector<float> column_positions, std::vector<float> row_positions,
                                 CellRows cells, std::vector<std::size_t> item_indices) {
  const bool key_value = is_key_value_list(cells);
  DetectedTable table;
  table.column_positions = std::move(column_positions);
  table.row_positions = std::move(row_positions);
  table.cells = std::move(cells);
  table.item_indices = std::move(item_indices);
  table.is_key_value_list = key_value;
  return table;
}

std::optional<std::uint32_t> parse_cell_number(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty()) return std::nullopt;
  if (all_digits(t)) {
    if (t.size() > 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const char ch : t) value = value * 10 + static_cast<std::uint32_t>(ch - '0');
    return value;
  }
  const RomanNumeral roman = is_roman_numeral(t);
  if (roman.valid) return roman.value;
  return std::nullopt;
}

RomanNumeral is_roman_numeral(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty() || t.size() > 8) return {};
  std::string lower(t);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  const auto letter_value = [](char ch) -> int {
    switch (ch) {
      case 'i': return 1;
      case 'v': return 5;
      case 'x': return 10;
      case 'l': return 50;
      case 'c': return 100;
      default: return 0;
    }
  };
  int value = 0;
  int largest = 0;
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
    const int v = letter_value(*it);
    if (v == 0) return {};
    if (v >= largest) {
      value += v;
      largest = v;
    } else {
      value -= v;
    }
  }
  if (value < 1) return {};
  static constexpr std::pair<int, std::string_view> pairs[] = {{100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"},
                                                              {9, "ix"},  {5, "v"},   {4, "iv"}, {1, "i"}};
  std::string canonical;
  int rest = value;
  for (const auto& [amount, spelling] : pairs)
    while (rest >= amount) {
      canonical += spelling;
      rest -= amount;
      if (canonical.size() > lower.size()) return {};
    }
  if (canonical != lower) return {};
  return {true, static_cast<std::uint32_t>(value)};
}

}  // namespace morvath::tables
