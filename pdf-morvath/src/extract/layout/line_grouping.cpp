#include "extract/layout/line_grouping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <tuple>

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

// What the open line needs of itself for the wide-gap test. Its word and
// letter counts are brought up to date only when a wide gap asks for them,
// so the line's text is never rebuilt and each item is counted at most once.
struct OpenLine {
  float y = 0;
  std::uint32_t page = 0;
  std::size_t first = 0;  // item indices
  std::size_t last = 0;
  std::vector<std::size_t> members;
  std::size_t counted = 0;  // members already in `text`
  WordsAndLetters text;
  bool all_bold = true;
};

bool wide_gap_opens_line(OpenLine& open, const std::vector<TextItem>& items, const TextItem& item) {
  const std::string_view t = kolvex::trim_white_space(item.text);
  if (t.empty()) return false;
  std::size_t pos = 0;
  const char32_t first = kolvex::next_utf8_char(t, pos);
  if (!kolvex::is_alphabetic(first)) return false;
  const WordsAndLetters n = count_words_and_letters(t);
  const bool item_is_prose = n.words >= 3 && n.letters >= 10;
  if (!item_is_prose) return false;
  const bool starts_lowercase = kolvex::is_lowercase(first);
  if (!starts_lowercase && !(open.all_bold && !item.is_bold)) return false;
  // Items' trimmed texts joined by single spaces.
  for (; open.counted < open.members.size(); ++open.counted) {
    const WordsAndLetters m = count_words_and_letters(kolvex::trim_white_space(items[open.members[open.counted]].text));
    open.text.words += m.words;
    open.text.letters += m.letters;
  }
  return open.text.words >= 2 && open.text.letters >= 8;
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
  // x ascending, or descending right to left; input order on ties.
  const std::int64_t sign = counts.right_to_left() ? -1 : 1;
  struct Key {
    std::int64_t x;
    std::size_t index;
  };
  std::vector<Key> keys(items.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = {sign * kolvex::total_order_key(items[i].x), i};
  auto less = [](const Key& a, const Key& b) { return std::tie(a.x, a.index) < std::tie(b.x, b.index); };
  if (std::is_sorted(keys.begin(), keys.end(), less)) return;
  std::sort(keys.begin(), keys.end(), less);
  // Sorted by key, then moved once: items are heavy to shuffle.
  std::vector<TextItem> sorted;
  sorted.reserve(items.size());
  for (const Key& key : keys) sorted.push_back(std::move(items[key.index]));
  std::move(sorted.begin(), sorted.end(), items.begin());
}

std::vector<TextLine> group_items_into_lines(std::vector<TextItem> items, float gap_ratio) {
  std::vector<TextLine> lines;
  if (items.empty()) return lines;
  // The walk goes by index (in input order unless re-sorted); each item is
  // moved once, into its line.
  std::vector<std::size_t> order;
  if (items.size() >= 5 && runs_upwards(items)) {
    order.resize(items.size());
    // y descending, x ascending, then input order: a stable sort.
    struct Key {
      std::int64_t down, across;
      std::size_t index;
    };
    std::vector<Key> keys(items.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys[i] = {-static_cast<std::int64_t>(kolvex::total_order_key(items[i].y)),
                 static_cast<std::int64_t>(kolvex::total_order_key(items[i].x)), i};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return std::tie(a.down, a.across, a.index) < std::tie(b.down, b.across, b.index);
    });
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
  }

  std::vector<std::size_t> line_of(items.size());
  std::vector<std::size_t> sizes;
  OpenLine open;
  auto open_line = [&](std::size_t i) {
    open.y = items[i].y;
    open.page = items[i].page;
    open.first = open.last = i;
    open.members.assign(1, i);
    open.counted = 0;
    open.text = {};
    open.all_bold = items[i].is_bold;
    line_of[i] = sizes.size();
    sizes.push_back(1);
  };
  auto append = [&](std::size_t i) {
    open.last = i;
    open.members.push_back(i);
    open.all_bold = open.all_bold && items[i].is_bold;
    line_of[i] = sizes.size() - 1;
    ++sizes.back();
  };

  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t i = order.empty() ? k : order[k];
    const TextItem& item = items[i];
    if (sizes.empty() || item.page != open.page) {
      open_line(i);
      continue;
    }
    const TextItem& first = items[open.first];
    const TextItem& last = items[open.last];
    const float dy = std::fabs(open.y - item.y);
    if (dy >= 3) {
      open_line(i);
      continue;
    }
    if (dy > 0.5f) {
      // A raised or lowered piece joins only where the line has got to.
      if (std::fabs(item.x - first.x) < 5 || item.x < last.x - 10) {
        open_line(i);
        continue;
      }
    }
    const float gap = item.x - (last.x + last.width);
    const float threshold = std::fmax(3 * std::fmax(item.font_size, last.font_size), 30.0f);
    if (!(gap > threshold) || !wide_gap_opens_line(open, items, item)) {
      append(i);
    } else {
      open_line(i);
    }
  }

  lines.resize(sizes.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    lines[l].items.reserve(sizes[l]);
    lines[l].gap_ratio = gap_ratio;
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t i = order.empty() ? k : order[k];
    TextLine& line = lines[line_of[i]];
    if (line.items.empty()) {
      line.y = items[i].y;
      line.page = items[i].page;
    }
    line.items.push_back(std::move(items[i]));
  }
  for (TextLine& line : lines) sort_line_items(line.items);
  return lines;
}

}  // namespace morvath
