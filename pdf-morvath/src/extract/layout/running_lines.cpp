#include "extract/layout/running_lines.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/text/ascii_case.h"
#include "base/text/char_class.h"
#include "base/text/lower_case.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/page_number_line.h"

namespace morvath {
namespace {

using Indices = std::vector<std::size_t>;

struct TextClass {
  bool alphabetic = false;
  bool numeric = false;
  bool other = false;  // neither numeric nor white space
  bool space = false;
};

TextClass classify(std::string_view s) {
  TextClass c;
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = kolvex::next_utf8_char(s, i);
    if (kolvex::is_alphabetic(cp)) c.alphabetic = true;
    if (kolvex::is_numeric(cp))
      c.numeric = true;
    else if (kolvex::is_white_space(cp))
      c.space = true;
    else
      c.other = true;
  }
  return c;
}

using kolvex::equals_ascii_ci;

bool is_ascii_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t alphanumeric_count(std::string_view s) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < s.size())
    if (kolvex::is_alphanumeric(kolvex::next_utf8_char(s, i))) ++n;
  return n;
}

// The item's words re-joined with single spaces.
void append_words(std::string& out, std::string_view s) {
  std::size_t i = 0;
  bool pending_space = false;
  bool any = false;
  while (i < s.size()) {
    const std::size_t at = i;
    const char32_t cp = kolvex::next_utf8_char(s, i);
    if (kolvex::is_white_space(cp)) {
      pending_space = any;
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    any = true;
    out.append(s.substr(at, i - at));
  }
}

class PieceJudge {
 public:
  PieceJudge(const std::vector<TextItem>& items, const PageNumberCandidates& candidates, std::uint32_t limit,
             RunningItemFlags& flags, RunningLineTable& table)
      : items_(items), candidates_(candidates), limit_(limit), flags_(flags), table_(table) {}

  void judge(const Indices& piece) {
    if (std::none_of(piece.begin(), piece.end(), [&](std::size_t i) { return is_candidate(i); })) return;

    if (piece.size() == 3 && trimmed(piece[0]) == "-" && trimmed(piece[2]) == "-" && is_candidate(piece[1]))
      for (std::size_t i : piece) flags_.confirmed[i] = true;

    bool has_letters = false;
    bool has_symbol_number = false;
    bool has_pure_number = false;
    bool has_plain = false;
    std::size_t numeric_items = 0;
    for (std::size_t i : piece) {
      const std::string_view t = trimmed(i);
      const TextClass tc = classify(t);
      if (tc.numeric && !tc.alphabetic) ++numeric_items;
      if (is_candidate(i)) continue;
      has_plain = true;
      // Alphabetic characters cannot be white space, so the trimmed text
      // answers for the untrimmed one.
      if (tc.alphabetic) has_letters = true;
      if (tc.numeric && !tc.alphabetic && tc.other) has_symbol_number = true;
      if (tc.numeric && !tc.other && !tc.space) has_pure_number = true;
    }
    const bool numeric_row = numeric_items >= 3 && has_pure_number;
    if (!has_plain || !(has_letters || has_symbol_number || numeric_row)) return;

    // Scratch texts kept from piece to piece, so their buffers are reused.
    std::string& full = full_;
    std::string& plain = plain_;
    full.clear();
    plain.clear();
    for (std::size_t i : piece) {
      const std::string_view t = trimmed(i);
      join(full, t);
      if (!is_candidate(i)) join(plain, t);
    }
    const bool page_line = is_page_number_line(full);

    record(piece, plain);

    for (std::size_t k = 0; k < piece.size(); ++k) {
      const std::size_t c = piece[k];
      if (!is_candidate(c)) continue;
      const std::uint32_t value = *candidates_[c];
      const bool before = k > 0;
      const bool after = k + 1 < piece.size();
      const bool text_neighbour = (before && counts_as_text(piece[k - 1])) || (after && counts_as_text(piece[k + 1]));
      const bool fails = text_neighbour || numeric_row;
      flags_.rejected[c] = fails || (value > limit_ && has_letters);
      if (!page_line) continue;
      if ((before && equals_ascii_ci(trimmed(piece[k - 1]), "page")) ||
          (after && equals_ascii_ci(trimmed(piece[k + 1]), "of")) ||
          (before && after && trimmed(piece[k - 1]) == "-" && trimmed(piece[k + 1]) == "-"))
        flags_.confirmed[c] = true;
    }

    if (piece.size() >= 4 && page_line && equals_ascii_ci(trimmed(piece[0]), "page") && is_candidate(piece[1]) &&
        equals_ascii_ci(trimmed(piece[2]), "of") && is_ascii_digits(trimmed(piece[3])))
      for (std::size_t k = 0; k < 4; ++k) flags_.confirmed[piece[k]] = true;
  }

 private:
  bool is_candidate(std::size_t i) const { return candidates_[i].has_value(); }
  std::string_view trimmed(std::size_t i) const { return kolvex::trim_white_space(items_[i].text); }

  // A neighbour that makes a number part of the text: a word or a sign,
  // not another bare number.
  bool counts_as_text(std::size_t i) const {
    if (is_candidate(i)) return false;
    return classify(items_[i].text).other;
  }

  static void join(std::string& out, std::string_view t) {
    if (t.empty()) return;
    if (!out.empty()) out += ' ';
    out.append(t);
  }

  void record(const Indices& piece, const std::string& plain) {
    if (plain.empty()) return;
    RunningLineOccurrence occurrence;
    for (std::size_t k = 0; k < piece.size(); ++k) {
      const std::size_t c = piece[k];
      if (!is_candidate(c)) continue;
      const float y = items_[c].y;
      if (y >= 100 && y <= 720) return;
      if (k == 0 || k + 1 == piece.size()) occurrence.edge_candidates.emplace_back(c, *candidates_[c]);
    }
    if (occurrence.edge_candidates.empty() || alphanumeric_count(plain) < 8) return;

    std::string& words = words_;
    words.clear();
    for (std::size_t i : piece) {
      if (!words.empty()) words += ' ';
      if (is_candidate(i))
        words += "{number}";
      else
        append_words(words, items_[i].text);
    }
    std::string key = kolvex::lower_case_full(words);
    occurrence.page = items_[piece.front()].page;
    occurrence.y = items_[piece.front()].y;
    table_[std::move(key)].push_back(std::move(occurrence));
  }

  const std::vector<TextItem>& items_;
  const PageNumberCandidates& candidates_;
  std::uint32_t limit_;
  RunningItemFlags& flags_;
  RunningLineTable& table_;
  std::string full_;
  std::string plain_;
  std::string words_;
};

// Cuts one line (sorted by x) into pieces at gaps wider than 1.5 × the
// larger font size. `piece` is scratch, reused from line to line.
template <typename Judge>
void cut_pieces(const std::vector<TextItem>& items, const Indices& line, Indices& piece, Judge&& judge) {
  piece.clear();
  float right = 0;
  float size = 0;
  for (std::size_t i : line) {
    const TextItem& b = items[i];
    if (!piece.empty()) {
      const float grown = std::fmax(size, b.font_size);
      if (b.x - right > 1.5f * grown) {
        judge(piece);
        piece.clear();
      } else {
        right = std::fmax(right, b.x + running_item_width(b));
        size = grown;
        piece.push_back(i);
        continue;
      }
    }
    piece.push_back(i);
    right = b.x + running_item_width(b);
    size = b.font_size;
  }
  if (!piece.empty()) judge(piece);
}

}  // namespace

RunningLineTable judge_line_pieces(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                   std::uint32_t value_limit, RunningItemFlags& flags) {
  RunningLineTable table;
  Indices taking;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if ((item.kind.is_text() || item.kind.is_form_field()) && !kolvex::is_blank(item.text)) taking.push_back(i);
  }
  // Pages in ascending order, each page's items top to bottom, then left to
  // right; stable, so equal positions keep item order.
  const kolvex::TotalLess less;
  std::stable_sort(taking.begin(), taking.end(), [&](std::size_t a, std::size_t b) {
    const TextItem& p = items[a];
    const TextItem& q = items[b];
    if (p.page != q.page) return p.page < q.page;
    if (less(q.y, p.y)) return true;
    if (less(p.y, q.y)) return false;
    return less(p.x, q.x);
  });

  PieceJudge judge(items, candidates, value_limit, flags, table);
  auto judge_piece = [&](const Indices& piece) { judge.judge(piece); };
  Indices line;
  Indices piece;
  auto close_line = [&] {
    // Most lines come sorted already; the stable sort would take a buffer.
    const auto by_x = [&](std::size_t a, std::size_t b) { return less(items[a].x, items[b].x); };
    if (!std::is_sorted(line.begin(), line.end(), by_x)) std::stable_sort(line.begin(), line.end(), by_x);
    cut_pieces(items, line, piece, judge_piece);
    line.clear();
  };
  for (std::size_t i : taking) {
    if (!line.empty()) {
      const TextItem& first = items[line.front()];
      if (items[i].page == first.page && std::fabs(items[i].y - first.y) < 3) {
        line.push_back(i);
        continue;
      }
      close_line();
    }
    line.push_back(i);
  }
  if (!line.empty()) close_line();
  return table;
}

}  // namespace morvath
