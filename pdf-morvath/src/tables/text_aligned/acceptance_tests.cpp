#include "tables/text_aligned/acceptance_tests.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <cstddef>
#include <map>
#include <string_view>

#include "base/text/char_class.h"
#include "base/text/white_space.h"
#include "extract/layout/line_wrap.h"
#include "tables/text_aligned/heuristic_text.h"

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

constexpr std::u32string_view bullet_marks = U"\u2022\u2023\u2043\u25aa\u25ab\u25a0\u25a1\u25cb\u25cf\u25e6\u25c6\u25c7\u2013\u2014\u2212\u27a2\u2192\u2713\u2714\u00b7\uf0b7\uf0a7\uf0d8\uf076\uf0fc-*>o";

bool is_bullet(char32_t c) { return bullet_marks.find(c) != std::u32string_view::npos; }

// A cell that starts with a bullet standing apart ("•", "• text", "- text").
bool starts_with_bullet(std::string_view t) {
  const std::u32string cps = to_code_points(t);
  if (cps.empty() || !is_bullet(cps.front())) return false;
  // Letters and digits after '-', '*', '>' or 'o' only count past a space.
  return cps.size() == 1 || kolvex::is_white_space(cps[1]) || cps.front() > 0x7f;
}

// "1.", "12)", "a)", "(iv)", "B." alone: an item number with its mark.
bool is_item_number(std::string_view t) {
  if (t.size() < 2 || t.size() > 6) return false;
  std::string_view body = t;
  const bool open = body.front() == '(';
  if (open) body.remove_prefix(1);
  if (body.empty() || (body.back() != '.' && body.back() != ')')) return false;
  if (open && body.back() != ')') return false;
  body.remove_suffix(1);
  if (body.empty() || body.size() > 4) return false;
  const bool digits = std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool letter = body.size() == 1 && ((body[0] >= 'a' && body[0] <= 'z') || (body[0] >= 'A' && body[0] <= 'Z'));
  const bool roman = std::all_of(body.begin(), body.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; });
  return digits || letter || roman;
}

// Lower-case words of letters, as running text has them.
std::size_t lower_case_words(std::string_view t) {
  std::size_t n = 0;
  for (const std::string_view w : words_of(t)) {
    const std::u32string cps = to_code_points(w);
    if (!cps.empty() && kolvex::is_lowercase(cps.front())) ++n;
  }
  return n;
}

// Marks that end or comment a statement, or assign, in most languages.
bool has_statement_mark(std::string_view t) {
  if (t.ends_with(';')) return true;
  for (const std::string_view token : {"{", "}", ":=", "//", "/*", "#include", "#define"})
    if (t.find(token) != std::string_view::npos) return true;
  return false;
}

bool has_code_punctuation(std::string_view t) {
  for (const std::string_view token : {";", "{", "}", ":=", "//", "==", "!=", "++", "->", "/*", "&&", "||", "()"})
    if (t.find(token) != std::string_view::npos) return true;
  // A call or an index: a name glued to its bracket, as in "f(x" or "a[0".
  for (std::size_t i = 1; i < t.size(); ++i)
    if ((t[i] == '(' || t[i] == '[') && (std::isalnum(static_cast<unsigned char>(t[i - 1])) || t[i - 1] == '_'))
      return true;
  return false;
}

// A cell that ends a sentence, closing quotes and brackets aside.
bool ends_sentence(std::string_view t) {
  std::u32string cps = to_code_points(t);
  while (!cps.empty() && (cps.back() == U'"' || cps.back() == U'\'' || cps.back() == U')' || cps.back() == U']' ||
                          cps.back() == U'\u201D'))
    cps.pop_back();
  if (cps.empty()) return true;
  const char32_t last = cps.back();
  return last == U'.' || last == U'!' || last == U'?' || last == U':' || last == U';';
}

bool starts_lower(std::string_view t) {
  for (const char32_t c : to_code_points(t))
    if (kolvex::is_alphabetic(c)) return kolvex::is_lowercase(c);
  return false;
}

// Columns of running text read down their cells: a line left mid-sentence
// goes on in the cell below. Such a column is prose when most of its cells
// are pieces of a sentence (words, most in lower case) carried on from or
// into a neighbour, or lines of a narrow column wrapping into the next (a
// few words, or a figure closing a sentence); when every column holding
// text is, the grid is text set in columns.
bool columns_of_sentence_pieces(const CellGrid& cells) {
  const std::size_t c = column_count(cells);
  std::size_t prose_columns = 0;
  for (std::size_t k = 0; k < c; ++k) {
    std::size_t filled = 0;
    std::size_t pieces = 0;
    bool carried = false;  // the cell above runs on into this row
    for (std::size_t r = 0; r < cells.size(); ++r) {
      const std::string_view t = k < cells[r].size() ? trim_cell(cells[r][k]) : std::string_view();
      if (t.empty()) {
        carried = false;
        continue;
      }
      ++filled;
      const bool continues = carried && starts_lower(t);
      const std::string_view below =
          r + 1 < cells.size() && k < cells[r + 1].size() ? trim_cell(cells[r + 1][k]) : std::string_view();
      const bool runs_on = !ends_sentence(t) && !below.empty() && starts_lower(below);
      const std::string_view above = r > 0 && k < cells[r - 1].size() ? trim_cell(cells[r - 1][k]) : std::string_view();
      if (((continues || runs_on) && count_words(t) >= 3 && lower_case_words(t) >= 2) || line_runs_on(above, t) ||
          line_runs_on(t, below))
        ++pieces;
      carried = !ends_sentence(t);
    }
    if (filled < 2) continue;
    if (2 * pieces <= filled) return false;
    ++prose_columns;
  }
  return prose_columns >= 2;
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
  if (columns_of_sentence_pieces(cells)) return true;
  // Pieces of sentences: several lower-case words in most cells. Table
  // cells are names, figures and short phrases; a line of prose cut at
  // column gaps leaves runs of running words in nearly every cell.
  // Kept for AlignedTextThatIsNoTable.StaysProse, "prose cut at aligned word gaps".
  std::size_t sentence_pieces = 0;
  for (const std::string_view t : texts)
    if (lower_case_words(t) >= 3) ++sentence_pieces;
  if (share(sentence_pieces, n) > 0.5f) return true;
  if (r >= 11 && 1.0f - share(n, r * c) > 0.55f) return true;
  if (share(spaced, n) > 0.08f) return true;
  const float long_share = share(long_texts, n);
  return long_share > 0.3f || (long_share > 0.2f && share(total, n) > 40.0f);
}

bool looks_like_list(const CellGrid& cells) {
  std::size_t rows = 0;
  std::size_t bulleted = 0;
  std::size_t numbered = 0;
  std::size_t numbered_text = 0;
  for (const auto& row : cells) {
    std::size_t j = 0;
    while (j < row.size() && trim_cell(row[j]).empty()) ++j;
    // A row without its first cell carries on the item above.
    if (j == row.size() || j > 0) continue;
    ++rows;
    const std::string_view lead = trim_cell(row[j]);
    if (starts_with_bullet(lead)) {
      ++bulleted;
      continue;
    }
    const std::string_view first_word = words_of(lead).front();
    if (!is_item_number(first_word)) continue;
    ++numbered;
    // What follows the number: the rest of its cell and the next filled cell.
    std::string_view rest = trim_cell(lead.substr(first_word.size()));
    for (std::size_t k = j + 1; rest.empty() && k < row.size(); ++k) rest = trim_cell(row[k]);
    if (count_words(rest) >= 3 && lower_case_words(rest) >= 2) ++numbered_text;
  }
  if (bulleted + numbered < 2) return false;
  return share(bulleted, rows) >= 0.5f || (share(numbered, rows) >= 0.6f && share(numbered_text, numbered) > 0.5f);
}

bool looks_like_code(const CellGrid& cells, float fixed_pitch_share) {
  if (fixed_pitch_share > 0.5f) return true;
  std::size_t n = 0;
  std::size_t code = 0;
  std::size_t rows = 0;
  std::size_t commented = 0;
  for (const auto& row : cells) {
    bool filled = false;
    bool strong = false;
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      filled = true;
      ++n;
      if (has_code_punctuation(t)) ++code;
      strong = strong || has_statement_mark(t);
    }
    rows += filled ? 1 : 0;
    commented += strong ? 1 : 0;
  }
  if (n < 4) return false;
  return share(code, n) > 0.4f || (rows >= 3 && share(commented, rows) > 0.5f);
}

bool looks_like_garbled_text(const CellGrid& cells) {
  std::size_t n = 0;
  std::size_t garbled = 0;
  for (const auto& row : cells)
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      ++n;
      const std::u32string cps = to_code_points(t);
      // Dashes for "none", ticks and crosses are the usual one-mark cells.
      if (cps.size() == 1 && std::u32string_view(U"-\u2013\u2014\u2212\u2713\u2714\u2717\u2718\u00d7*\u2022?").find(cps[0]) !=
                                 std::u32string_view::npos)
        continue;
      std::size_t marks = 0;
      std::size_t letters = 0;
      bool control = false;
      for (const char32_t c : cps) {
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0xfffd) control = true;
        if (kolvex::is_white_space(c)) continue;
        if (kolvex::is_alphanumeric(c)) ++letters;
        else ++marks;
      }
      if (control || marks > letters) ++garbled;
    }
  return n >= 4 && share(garbled, n) > 0.3f;
}

std::size_t count_data_cells(const CellGrid& cells) {
  std::size_t data = 0;
  for (const auto& row : cells)
    for (const std::string& cell : row)
      if (const std::string_view t = trim_cell(cell); !t.empty() && is_data_cell(t)) ++data;
  return data;
}

bool is_fixed_pitch_font_name(std::string_view font) {
  std::string lowered;
  lowered.reserve(font.size());
  for (const char c : font) lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // The subset tag ("ABCDEF+") says nothing of the family.
  if (const std::size_t plus = lowered.find('+'); plus != std::string::npos) lowered.erase(0, plus + 1);
  for (const std::string_view name : {"courier", "mono", "consolas", "menlo", "monaco", "typewriter", "cmtt", "lmtt",
                                      "fixed", "inconsolata", "source code", "sourcecode", "fira code", "firacode",
                                      "lucida console", "lucidaconsole", "andale", "terminal"})
    if (lowered.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace morvath::tables
