#include "extract/layout/line_grouping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/script.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/packed_keys.h"
#include "extract/scratch_memory.h"

namespace morvath {
namespace {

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

// The fields the walk reads, copied once in walk order: the items are
// large, and only their texts are read from them.
struct Slot {
  float x;
  float y;
  float width;
  float font_size;
  std::uint32_t page;
  bool bold;
  std::size_t item;  // index into the items
  DirectionCounts direction;
};

// The page came bottom to top when most large baseline jumps go upwards.
template <class YAt>
bool runs_upwards(std::size_t n, YAt y_at) {
  std::uint32_t up = 0, down = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const float d = y_at(i) - y_at(i - 1);
    if (d > 50) {
      ++up;
    } else if (d < -50) {
      ++down;
    }
  }
  const std::uint32_t jumps = up + down;
  return jumps >= 3 && static_cast<float>(up) / static_cast<float>(jumps) > 0.4f;
}

// The walk: the items in the given order, or, for a page that came bottom
// to top, y descending, x ascending, then given order (a stable sort on
// keys). The items are read once, in the given order; for a page that
// came bottom to top the slots are then gathered in walk order into a
// second array: reads the memory system overlaps, where moving them in
// place would follow each cycle one read at a time.
template <class Picked>
ScratchVector<Slot> walk_slots(const std::vector<TextItem>& items, std::size_t n, Picked picked) {
  ScratchVector<Slot> slots;
  slots.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const TextItem& item = items[picked(k)];
    slots.push_back({item.x, item.y, item.width, item.font_size, item.page, item.is_bold, picked(k), {}});
    slots.back().direction.add(item);
  }
  if (n < 5 || !runs_upwards(n, [&](std::size_t k) { return slots[k].y; })) return slots;
  ScratchVector<PackedKey> keys;
  keys.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    keys.push_back({(std::uint64_t{~ordered_key(slots[k].y)} << 32) | ordered_key(slots[k].x), k});
  sort_packed_keys(keys);
  ScratchVector<Slot> walk;
  walk.reserve(n);
  constexpr std::size_t lead = 8;
  for (std::size_t k = 0; k < n; ++k) {
    if (k + lead < n) __builtin_prefetch(&slots[keys[k + lead].at]);
    walk.push_back(slots[keys[k].at]);
  }
  return walk;
}

// What the open line needs of itself for the wide-gap test. Only the open
// line ever grows, so a line is a run of walk positions. Its word and
// letter counts are brought up to date only when a wide gap asks for them,
// so the line's text is never rebuilt and each item is counted at most once.
struct OpenLine {
  float y = 0;
  std::uint32_t page = 0;
  std::size_t first = 0;  // walk positions
  std::size_t last = 0;
  std::size_t counted = 0;  // walk positions before it are in `text`
  WordsAndLetters text;
  bool all_bold = true;
};

bool wide_gap_opens_line(OpenLine& open, const std::vector<TextItem>& items, const ScratchVector<Slot>& slots,
                         std::size_t k) {
  const TextItem& item = items[slots[k].item];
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
  for (; open.counted <= open.last; ++open.counted) {
    const WordsAndLetters m = count_words_and_letters(kolvex::trim_white_space(items[slots[open.counted].item].text));
    open.text.words += m.words;
    open.text.letters += m.letters;
  }
  return open.text.words >= 2 && open.text.letters >= 8;
}

// Walk positions where lines open, in order.
std::vector<std::size_t> line_starts(const std::vector<TextItem>& items, const ScratchVector<Slot>& slots) {
  std::vector<std::size_t> starts;
  OpenLine open;
  auto open_line = [&](std::size_t k) {
    open.y = slots[k].y;
    open.page = slots[k].page;
    open.first = open.last = open.counted = k;
    open.text = {};
    open.all_bold = slots[k].bold;
    starts.push_back(k);
  };
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const Slot& item = slots[k];
    if (starts.empty() || item.page != open.page) {
      open_line(k);
      continue;
    }
    const Slot& first = slots[open.first];
    const Slot& last = slots[open.last];
    const float dy = std::fabs(open.y - item.y);
    if (dy >= 3) {
      open_line(k);
      continue;
    }
    if (dy > 0.5f) {
      // A raised or lowered piece joins only where the line has got to.
      if (std::fabs(item.x - first.x) < 5 || item.x < last.x - 10) {
        open_line(k);
        continue;
      }
    }
    const float gap = item.x - (last.x + last.width);
    const float threshold = std::fmax(3 * std::fmax(item.font_size, last.font_size), 30.0f);
    if (!(gap > threshold) || !wide_gap_opens_line(open, items, slots, k)) {
      open.last = k;
      open.all_bold = open.all_bold && item.bold;
    } else {
      open_line(k);
    }
  }
  return starts;
}

// Positions 0..n-1 of a line in reading order: x ascending, or descending
// right to left, ties in position order. Sorted as packed words, the x key
// above the position, into `order` (reused from line to line).
template <class XAt>
void reading_order(std::size_t n, bool right_to_left, XAt x_at, std::vector<std::uint64_t>& order) {
  order.clear();
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    // Too long to pack: a stable sort on the keys themselves.
    const std::int64_t sign = right_to_left ? -1 : 1;
    for (std::size_t k = 0; k < n; ++k) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) {
      return sign * kolvex::total_order_key(x_at(a)) < sign * kolvex::total_order_key(x_at(b));
    });
    return;
  }
  order.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t across = ordered_key(x_at(k));
    order.push_back(std::uint64_t{right_to_left ? ~across : across} << 32 | k);
  }
  if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
  for (std::uint64_t& o : order) o &= 0xFFFFFFFFu;
}

}  // namespace

void DirectionCounts::add(const TextItem& item) {
  const std::string_view s = item.text;
  for (std::size_t pos = 0; pos < s.size();) {
    // Eight ASCII bytes at a time: a letter is a byte that, with the case
    // bit set, lies in a..z.
    if (pos + 8 <= s.size()) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + pos, 8);
      constexpr std::uint64_t ones = 0x0101010101010101ull;
      constexpr std::uint64_t high = 0x8080808080808080ull;
      if ((w & high) == 0) {
        const std::uint64_t folded = w | 0x20 * ones;
        const std::uint64_t from_a = folded + (0x80 - 'a') * ones;
        const std::uint64_t past_z = folded + (0x80 - 'z' - 1) * ones;
        ltr += static_cast<std::uint64_t>(std::popcount(from_a & ~past_z & high));
        pos += 8;
        continue;
      }
    }
    // ASCII is neither right to left nor neutral: no decoding needed.
    const auto byte = static_cast<unsigned char>(s[pos]);
    if (byte < 0x80) {
      if (kolvex::is_ascii_letter(byte)) ++ltr;
      ++pos;
      continue;
    }
    const char32_t c = kolvex::next_utf8_char(s, pos);
    // Hangul, CJK, kana and full-width forms lean neither way.
    if (kolvex::is_right_to_left(c)) {
      ++rtl;
    } else if (kolvex::is_alphabetic(c) && !kolvex::is_wide_east_asian(c)) {
      ++ltr;
    }
  }
}

TextLine join_lines(std::span<TextLine> lines) {
  TextLine joined;
  if (lines.empty()) return joined;
  joined.y = lines.front().y;
  joined.page = lines.front().page;
  joined.gap_ratio = lines.front().gap_ratio;
  std::vector<TextItem*> parts;
  DirectionCounts counts;
  for (TextLine& line : lines)
    for (TextItem& item : line.items) {
      parts.push_back(&item);
      counts.add(item);
    }
  std::vector<std::uint64_t> order;
  reading_order(parts.size(), counts.right_to_left(), [&](std::size_t k) { return parts[k]->x; }, order);
  joined.items.reserve(parts.size());
  for (const std::uint64_t k : order) joined.items.push_back(std::move(*parts[k]));
  return joined;
}

namespace {

// The end of line l's walk positions, of n in all.
std::size_t line_end(const std::vector<std::size_t>& starts, std::size_t n, std::size_t l) {
  return l + 1 < starts.size() ? starts[l + 1] : n;
}

// Lines opened where `line_starts` says, each with its y, page and gap
// ratio; their items are left where they are. On return each slot's `item`
// names the item for that walk position once lines are put in reading
// order: line l holds positions [starts[l], starts[l + 1]).
template <class Picked>
std::vector<TextLine> open_lines(const std::vector<TextItem>& items, std::size_t n, Picked picked, float gap_ratio,
                                 ScratchVector<Slot>& slots, std::vector<std::size_t>& starts) {
  std::vector<TextLine> lines;
  if (n == 0) return lines;
  slots = walk_slots(items, n, picked);
  starts = line_starts(items, slots);

  lines.resize(starts.size());
  std::vector<std::uint64_t> order;
  std::vector<std::size_t> placed;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t from = starts[l];
    const std::size_t to = line_end(starts, slots.size(), l);
    TextLine& line = lines[l];
    line.y = slots[from].y;
    line.page = slots[from].page;
    line.gap_ratio = gap_ratio;
    if (to - from == 1) continue;
    DirectionCounts counts;
    for (std::size_t k = from; k < to; ++k) counts += slots[k].direction;
    reading_order(to - from, counts.right_to_left(), [&](std::size_t k) { return slots[from + k].x; }, order);
    placed.clear();
    for (const std::uint64_t k : order) placed.push_back(slots[from + k].item);
    for (std::size_t k = from; k < to; ++k) slots[k].item = placed[k - from];
  }
  return lines;
}

// Where each line's items go in the array the lines share: the lines laid
// out in the order of their earliest input item, so that the items of
// lines given one after another in reading order, and of one-item lines,
// stay where they are. Fills `offsets` (each line's) and returns, for each
// array position, the input item that goes there.
ScratchVector<std::size_t> place_lines(const ScratchVector<Slot>& slots, const std::vector<std::size_t>& starts,
                                       std::vector<std::size_t>& offsets) {
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  const std::size_t n = slots.size();
  // By input position: the line whose earliest item it is.
  ScratchVector<std::size_t> at(n, none);
  for (std::size_t l = 0; l < starts.size(); ++l) {
    std::size_t earliest = none;
    for (std::size_t k = starts[l]; k < line_end(starts, n, l); ++k) earliest = std::min(earliest, slots[k].item);
    at[earliest] = l;
  }
  offsets.assign(starts.size(), 0);
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (at[i] == none) continue;
    offsets[at[i]] = next;
    next += line_end(starts, n, at[i]) - starts[at[i]];
  }
  // Every position is written once: the markers above are spent.
  for (std::size_t l = 0; l < starts.size(); ++l)
    for (std::size_t k = starts[l]; k < line_end(starts, n, l); ++k) at[offsets[l] + (k - starts[l])] = slots[k].item;
  return at;
}

}  // namespace

std::vector<TextLine> group_items_into_lines(std::vector<TextItem>& items, std::span<const std::size_t> picked,
                                             float gap_ratio) {
  ScratchVector<Slot> slots;
  std::vector<std::size_t> starts;
  std::vector<TextLine> lines =
      open_lines(items, picked.size(), [&](std::size_t k) { return picked[k]; }, gap_ratio, slots, starts);
  // Each line's items moved once, into a vector of the line's size.
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t from = starts[l];
    const std::size_t to = line_end(starts, slots.size(), l);
    std::vector<TextItem> line_items;
    line_items.reserve(to - from);
    for (std::size_t k = from; k < to; ++k) line_items.push_back(std::move(items[slots[k].item]));
    lines[l].items = std::move(line_items);
  }
  return lines;
}

std::vector<TextLine> group_items_into_lines(std::vector<TextItem> items, float gap_ratio) {
  ScratchVector<Slot> slots;
  std::vector<std::size_t> starts;
  std::vector<TextLine> lines =
      open_lines(items, items.size(), [](std::size_t k) { return k; }, gap_ratio, slots, starts);
  if (lines.empty()) return lines;
  // Each line's items put together in reading order where the items are,
  // then shared by the lines as disjoint slices: no item moves into fresh
  // memory.
  std::vector<std::size_t> offsets;
  ScratchVector<std::size_t> sources = place_lines(slots, starts, offsets);
  permute_to_sources(items, [&](std::size_t p) -> std::size_t& { return sources[p]; });
  const auto pool = std::make_shared<std::vector<TextItem>>(std::move(items));
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::size_t from = starts[l];
    const std::size_t to = line_end(starts, slots.size(), l);
    lines[l].items = LineItems::slice(pool, offsets[l], to - from);
  }
  return lines;
}

}  // namespace morvath
