#include "tables/text_aligned/prose_split.h"

#include <cstddef>
#include <string_view>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/text_aligned/heuristic_text.h"

namespace morvath {
namespace {

using tables::count_words;
using tables::to_code_points;
using tables::trim_cell;

bool ends_sentence(std::string_view upper) {
  std::u32string cps = to_code_points(upper);
  while (!cps.empty() && (cps.back() == U'"' || cps.back() == U'\'' || cps.back() == U')' || cps.back() == U']' ||
                          cps.back() == U'\u201D'))
    cps.pop_back();
  if (cps.empty()) return true;
  const char32_t last = cps.back();
  return last == U'!' || last == U'.' || last == U':' || last == U';' || last == U'?';
}

bool starts_lower(std::string_view lower) {
  for (const char32_t c : to_code_points(lower))
    if (kolvex::is_alphabetic(c)) return kolvex::is_lowercase(c);
  return false;
}

std::string_view cell_at(const std::vector<std::string>& row, std::size_t c) {
  return c < row.size() ? trim_cell(row[c]) : std::string_view();
}

bool is_numbered_heading(std::string_view t) {
  std::size_t space = std::string_view::npos;
  {
    std::size_t pos = 0;
    while (pos < t.size()) {
      const std::size_t at = pos;
      if (kolvex::is_white_space(kolvex::next_utf8_char(t, pos))) {
        space = at;
        break;
      }
    }
  }
  if (space == std::string_view::npos) return false;
  std::string_view number = t.substr(0, space);
  const std::string_view rest = trim_cell(t.substr(space));
  while (number.ends_with('.')) number.remove_suffix(1);
  std::size_t groups = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = number.find('.', start);
    const std::string_view group = number.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (group.empty() || group.size() > 3) return false;
    for (const char c : group)
      if (c < '0' || c > '9') return false;
    if (++groups > 4) return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count_words(rest) < 3) return false;
  for (const char32_t c : to_code_points(rest)) {
    if (!kolvex::is_alphabetic(c)) continue;
    if (c < 0x80) return c >= U'A' && c <= U'Z';
    return c >= 0xC0 && kolvex::is_uppercase(c);
  }
  return false;
}

}  // namespace

bool row_has_numbered_heading(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells)
    if (is_numbered_heading(trim_cell(cell))) return true;
  return false;
}

bool is_prose_split(const DetectedTable& table) {
  const std::size_t columns = table.column_positions.size();
  if (table.is_key_value_list || columns < 2 || columns > 3 || table.row_positions.size() < 3) return false;
  const auto& cells = table.cells;
  bool numbered = false;
  for (const auto& row : cells) numbered = numbered || row_has_numbered_heading(row);

  bool not_header = true;
  for (const auto& row : cells) {
    std::size_t non_blank = 0;
    bool short_cells = true;
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      ++non_blank;
      short_cells = short_cells && count_words(t) <= 4 && to_code_points(t).size() <= 28;
    }
    if (non_blank == 0) continue;
    not_header = !(non_blank >= 2 && short_cells);
    break;
  }

  std::size_t non_blank_cells = 0;
  std::size_t prose_cells = 0;
  std::size_t text_rows = 0;
  std::size_t prose_rows = 0;
  for (const auto& row : cells) {
    std::size_t row_text = 0;
    std::size_t row_prose = 0;
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      ++non_blank_cells;
      ++row_text;
      std::size_t chars = 0;
      std::size_t letters = 0;
      for (const char32_t c : to_code_points(t)) {
        if (kolvex::is_white_space(c)) continue;
        ++chars;
        if (kolvex::is_alphabetic(c)) ++letters;
      }
      if (chars >= 28 && count_words(t) >= 5 && 5 * letters >= 3 * chars) {
        ++prose_cells;
        ++row_prose;
      }
    }
    if (row_text > 0) ++text_rows;
    if (row_prose >= 2) ++prose_rows;
  }

  std::size_t continuations = 0;
  std::vector<bool> marked(columns, false);
  for (std::size_t r = 0; r + 1 < cells.size(); ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string_view upper = cell_at(cells[r], c);
      const std::string_view lower = cell_at(cells[r + 1], c);
      if (upper.empty() || lower.empty() || ends_sentence(upper) || !starts_lower(lower)) continue;
      ++continuations;
      marked[c] = true;
    }
  std::size_t marked_columns = 0;
  for (const bool m : marked) marked_columns += m ? 1 : 0;

  if (non_blank_cells < 5 || !not_header) return false;
  if (non_blank_cells >= columns * cells.size()) return false;
  if (prose_cells < 4 || 5 * prose_cells < 3 * non_blank_cells) return false;
  const bool enough_rows = prose_rows >= 2 && 2 * prose_rows >= text_rows;
  if (enough_rows ? continuations < 3 : !(prose_rows >= 1 && numbered && continuations >= 3)) return false;
  return marked_columns >= 2;
}

}  // namespace morvath
