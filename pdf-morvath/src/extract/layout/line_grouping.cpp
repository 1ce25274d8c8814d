#include "extract/layout/line_grouping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

bool is_rtl(char32_t c) {
  return (c >= 0x0590 && c <= 0x085F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Hangul, CJK, kana and full-width forms lean neither way.
bool is_direction_neutral(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

struct WordsAndLetters {
  std::uint32_t words = 0;
  std::uint32_t letters = 0;
};

WordsAndLetters count_words_and_letters(std::string_view s) {
  WordsAndLetters n;
  bool in_word = false;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    const bool space = kolvex::is_white_space(c);
    if (!space && !in_word) ++n.words;
    in_word = !space;
    if (kolvex::is_alphabetic(c)) ++n.letters;
  }
  return n;
}

// The page came bottom to top when most large baseline jumps go upwards.
bool runs_upwards(const std::vector<TextItem>& items) {
  std::uint32_t up = 0, down = 0;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const float d = items[i].y - items[i - 1].y;
    if (d > 50) {
      ++up;
    } else if (d < -50) {
      ++down;
    }
  }
  const std::uint32_t jumps = up + down;
  return jumps >= 3 && static_cast<float>(up) / static_cast<float>(jumps) > 0.4f;
}

// What a line needs of itself for the wide-gap test, kept as items join so
// that the line's text is never rebuilt.
struct OpenLine {
  WordsAndLetters text;
  bool all_bold = true;
  std::size_t first = 0;  // index into the line's items
  std::size_t last = 0;
};

void add_to_counts(OpenLine& open, const TextItem& item) {
  const WordsAndLetters n = count_words_and_letters(kolvex::trim_white_space(item.text));
  open.text.words += n.words;
  open.text.letters += n.letters;
  open.all_bold = open.all_bold && item.is_bold;
}

bool wide_gap_opens_line(const OpenLine& open, std::size_t line_items, const TextItem& item) {
  const std::string_view t = kolvex::trim_white_space(item.text);
  if (t.empty()) return false;
  std::size_t pos = 0;
  const char32_t first = kolvex::next_utf8_char(t, pos);
  if (!kolvex::is_alphabetic(first)) return false;
  const WordsAndLetters n = count_words_and_letters(t);
  const bool item_is_prose = n.words >= 3 && n.letters >= 10;
  // Items' trimmed texts joined by single spaces: empty only for one empty item.
  const bool line_is_prose = line_items > 0 && open.text.words >= 2 && open.text.letters >= 8;
  const bool starts_lowercase = kolvex::is_lowercase(first);
  return item_is_prose && line_is_prose && (starts_lowercase || (open.all_bold && !item.is_bold));
}

}  // namespace

void DirectionCounts::add(const TextItem& item) {
  const std::string_view s = item.text;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = kolvex::next_utf8_char(s, pos);
    if (is_rtl(c)) {
      ++rtl;
    } else if (kolvex::is_alphabetic(c) && !is_direction_neutral(c)) {
      ++ltr;
    }
  }
}

void sort_line_items(std::span<TextItem> items) {
  if (items.size() < 2) return;
  DirectionCounts counts;
  for (const TextItem& item : items) counts.add(item);
  if (counts.right_to_left()) {
    std::stable_sort(items.begin(), items.end(),
                     [](const TextItem& a, const TextItem& b) { return kolvex::TotalLess{}(b.x, a.x); });
  } else {
    std::stable_sort(items.begin(), items.end(),
                     [](const TextItem& a, const TextItem& b) { return kolvex::TotalLess{}(a.x, b.x); });
  }
}

std::vector<TextLine> group_items_into_lines(std::vector<TextItem> items, float gap_ratio) {
  std::vector<TextLine> lines;
  if (items.empty()) return lines;
  if (items.size() >= 5 && runs_upwards(items)) {
    std::stable_sort(items.begin(), items.end(), [](const TextItem& a, const TextItem& b) {
      if (kolvex::total_order_key(a.y) != kolvex::total_order_key(b.y)) return kolvex::TotalLess{}(b.y, a.y);
      return kolvex::TotalLess{}(a.x, b.x);
    });
  }

  OpenLine open;
  auto open_line = [&](TextItem&& item) {
    TextLine line;
    line.y = item.y;
    line.page = item.page;
    line.gap_ratio = gap_ratio;
    open = OpenLine{};
    add_to_counts(open, item);
    line.items.push_back(std::move(item));
    lines.push_back(std::move(line));
  };
  auto append = [&](TextItem&& item) {
    TextLine& line = lines.back();
    add_to_counts(open, item);
    open.last = line.items.size();
    line.items.push_back(std::move(item));
  };

  for (TextItem& item : items) {
    if (lines.empty() || item.page != lines.back().page) {
      open_line(std::move(item));
      continue;
    }
    const TextLine& line = lines.back();
    const TextItem& first = line.items[open.first];
    const TextItem& last = line.items[open.last];
    const float dy = std::fabs(line.y - item.y);
    if (dy >= 3) {
      open_line(std::move(item));
      continue;
    }
    if (dy > 0.5f) {
      // A raised or lowered piece joins only where the line has got to.
      if (std::fabs(item.x - first.x) < 5 || item.x < last.x - 10) {
        open_line(std::move(item));
        continue;
      }
    }
    const float gap = item.x - (last.x + last.width);
    const float threshold = std::fmax(3 * std::fmax(item.font_size, last.font_size), 30.0f);
    if (!(gap > threshold) || !wide_gap_opens_line(open, line.items.size(), item)) {
      append(std::move(item));
    } else {
      open_line(std::move(item));
    }
  }
  for (TextLine& line : lines) sort_line_items(line.items);
  return lines;
}

}  // namespace morvath
