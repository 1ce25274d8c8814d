#include "tables/acceptance_tests.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>

#include "base/text/char_class.h"
#include "base/text/white_space.h"
#include "tables/heuristic_text.h"

namespace morvath::tables {
namespace {

std::size_t column_count(const CellGrid& cells) { return cells.empty() ? 0 : cells.front().size(); }

float share(std::size_t a, std::size_t b) { return static_cast<float>(a) / static_cast<float>(b); }

bool is_label_cell(std::string_view first) {
  const std::string_view t = trim_cell(first);
  if (t.empty()) return false;
  if (t.ends_with(':')) return true;
  if (t.size() < 4) return false;
  for (const char32_t c : to_code_points(t))
    if (!kolvex::is_uppercase(c) && !kolvex::is_white_space(c) && c != U'(' && c != U')') return false;
  return true;
}

bool has_ascii_digit(std::string_view t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_data_cell(std::string_view t) {
  if (only_digits_and(t, U"+,-.")) return true;
  if (t.size() <= 10) {
    const std::size_t digits = static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) {
      return c >= '0' && c <= '9';
    }));
    if (digits >= 4 && (t.find('/') != std::string_view::npos || t.find('-') != std::string_view::npos) &&
        std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || c == '/' || c == '-'; }))
      return true;
    const std::u32string cps = to_code_points(t);
    if (!cps.empty() && has_ascii_digit(t) &&
        std::all_of(cps.begin(), cps.end(), [](char32_t c) { return kolvex::is_alphanumeric(c); }))
      return true;
  }
  if (has_ascii_digit(t)) {
    for (const std::string_view unit : {"\u00b0", "V", "A", "Hz", "mA", "\u00b5", "pin", "MHz", "kHz"})
      if (t.find(unit) != std::string_view::npos) return true;
    if (t.find('(') != std::string_view::npos && t.find(')') != std::string_view::npos) return true;
  }
  return (t.find("\u00b0C") != std::string_view::npos || t.find("\u00b0F") != std::string_view::npos) &&
         t.find("to") != std::string_view::npos;
}

// Letters and single spaces alternating throughout, at least 9 characters.
bool is_letter_spaced(std::string_view t) {
  const std::u32string cps = to_code_points(t);
  if (cps.size() < 9) return false;
  for (std::size_t i = 0; i + 3 < cps.size(); ++i) {
    const bool a = kolvex::is_alphabetic(cps[i]) && cps[i + 1] == U' ' && kolvex::is_alphabetic(cps[i + 2]) &&
                   cps[i + 3] == U' ';
    const bool b = cps[i] == U' ' && kolvex::is_alphabetic(cps[i + 1]) && cps[i + 2] == U' ' &&
                   kolvex::is_alphabetic(cps[i + 3]);
    if (!a && !b) return false;
  }
  return true;
}

}  // namespace

bool looks_like_form_list(const CellGrid& cells) {
  if (cells.empty()) return false;
  std::size_t labels = 0;
  std::size_t sparse = 0;
  for (const auto& row : cells) {
    const auto filled = std::count_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
    if (filled < 3) ++sparse;
    if (!row.empty() && is_label_cell(row.front())) ++labels;
  }
  return column_count(cells) < 7 && share(labels, cells.size()) > 0.5f && share(sparse, cells.size()) > 0.7f;
}

bool has_consistent_fill(const CellGrid& cells) {
  if (cells.size() < 3) return true;
  const std::size_t c = column_count(cells);
  std::map<std::size_t, std::size_t> counts;
  std::vector<std::size_t> fills;
  for (const auto& row : cells) {
    const auto fill = static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [](const std::string& s) { return !s.empty(); }));
    fills.push_back(fill);
    ++counts[fill];
  }
  std::size_t mode = 0;
  std::size_t best = 0;
  for (const auto& [fill, n] : counts)
    if (n >= best) {  // ascending fills: ties go to the larger
      best = n;
      mode = fill;
    }
  const std::size_t spread = c >= 16 ? c / 4 : 2;
  const std::size_t lo = mode > spread ? mode - spread : 0;
  const auto consistent = static_cast<std::size_t>(
      std::count_if(fills.begin(), fills.end(), [&](std::size_t f) { return lo <= f && f <= mode + spread; }));
  return share(consistent, cells.size()) > (c >= 16 ? 0.25f : 0.4f);
}

bool has_measurement_cells(const CellGrid& cells, bool strict) {
  std::size_t non_empty = 0;
  std::size_t data = 0;
  for (const auto& row : cells)
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      ++non_empty;
      if (is_data_cell(t)) ++data;
    }
  if (non_empty == 0) return false;
  const std::size_t c = column_count(cells);
  if (c >= 3 || share(data, non_empty) > (strict ? 0.3f : 0.2f)) return true;
  if (!strict || c != 2) return false;
  std::size_t sum = 0;
  std::size_t count = 0;
  for (std::size_t r = 1; r < cells.size(); ++r)
    for (const std::string& cell : cells[r]) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      sum += t.size();
      ++count;
    }
  return count > 0 && sum / count < 26;
}

bool looks_like_prose_cells(const CellGrid& cells) {
  const std::size_t r = cells.size();
  const std::size_t c = column_count(cells);
  if (r == 0 || r * c == 0) return false;
  std::vector<std::string_view> texts;
  for (const auto& row : cells)
    for (const std::string& cell : row)
      if (const std::string_view t = trim_cell(cell); !t.empty()) texts.push_back(t);
  const std::size_t n = texts.size();
  if (n < 4) return false;
  std::size_t hyphenated = 0;
  std::size_t spaced = 0;
  std::size_t long_texts = 0;
  std::size_t total = 0;
  for (const std::string_view t : texts) {
    total += t.size();
    if (t.size() >= 2 && t.ends_with('-')) {
      const std::u32string cps = to_code_points(t.substr(0, t.size() - 1));
      if (!cps.empty() && kolvex::is_alphabetic(cps.back())) ++hyphenated;
    }
    if (is_letter_spaced(t)) ++spaced;
    if (t.size() > 60) ++long_texts;
  }
  if (share(hyphenated, n) > 0.03f) return true;
  if (r >= 11 && 1.0f - share(n, r * c) > 0.55f) return true;
  if (share(spaced, n) > 0.08f) return true;
  const float long_share = share(long_texts, n);
  return long_share > 0.3f || (long_share > 0.2f && share(total, n) > 40.0f);
}

}  // namespace morvath::tables
