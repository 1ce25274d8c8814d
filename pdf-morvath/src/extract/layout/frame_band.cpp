#include "extract/layout/frame_band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/packed_keys.h"
#include "extract/radix_sort.h"
#include "extract/scratch_memory.h"

namespace morvath {
namespace {

float effective_width(const TextItem& item) {
  return item.width > 0 ? item.width : static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

bool usable(const TextItem& item) {
  return item.kind.is_text() && std::isfinite(item.x) && std::isfinite(item.y) && std::isfinite(item.width) &&
         item.font_size > 0 && !kolvex::is_blank(item.text);
}

std::size_t word_count(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

struct Entry {
  float x, y, right, font_size;
};

Entry entry_of(const TextItem& item) { return {item.x, item.y, item.x + effective_width(item), item.font_size}; }

// Edges to half a point, so that a frame's lines agree within a point.
std::int64_t edge_key(float x) { return kolvex::saturating_cast<std::int32_t>(std::round(x * 2)); }

}  // namespace

std::optional<FigureBand> find_frame_band(std::span<const TextItem> items) {
  // Rows by baseline, each left to right: y descending (the two zeros are
  // one baseline), x ascending, then input order. Both coordinates pack
  // into one word, and the light entries are sorted themselves, stably:
  // no permutation chasing positions through memory. The entries carry no
  // position: the last test counts in any order, so it reads the items.
  ScratchVector<Entry> order;
  order.reserve(items.size());
  // Texts often lie scattered in memory, each a miss for the blank test:
  // they are fetched a few items ahead.
  constexpr std::size_t ahead = 16;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + ahead < items.size()) __builtin_prefetch(items[i + ahead].text.data());
    if (usable(items[i])) order.push_back(entry_of(items[i]));
  }
  if (order.size() < 6) return std::nullopt;
  stable_radix_sort(order, [](const Entry& e) { return std::uint64_t{~ordered_key(e.y + 0.0f)} << 32 | ordered_key(e.x); });
  // Items that start after a gap wider than their size from the item
  // before them on the same baseline, counted by left edge.
  ScratchVector<std::int64_t> wide_starts;
  for (std::size_t k = 1; k < order.size(); ++k) {
    const Entry& prev = order[k - 1];
    const Entry& item = order[k];
    if (std::fabs(prev.y - item.y) > 1) continue;
    if (item.x - prev.right > item.font_size) wide_starts.push_back(edge_key(item.x));
  }
  stable_radix_sort(wide_starts,
                    [](std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63); });
  std::optional<std::int64_t> best;
  std::size_t best_count = 0;
  for (std::size_t i = 0; i < wide_starts.size();) {
    std::size_t j = i + 1;
    while (j < wide_starts.size() && wide_starts[j] == wide_starts[i]) ++j;
    const std::size_t count = j - i;
    if (count >= 3 && count > best_count) {
      best = wide_starts[i];
      best_count = count;
    }
    i = j;
  }
  if (!best) return std::nullopt;
  const float edge = static_cast<float>(*best) / 2;

  // The frame: every item that starts at the edge, its rows one block (at
  // most three sizes apart; `order` runs from the top).
  float top = -std::numeric_limits<float>::infinity();
  float bottom = std::numeric_limits<float>::infinity();
  std::size_t frame_items = 0;
  for (const Entry& item : order) {
    if (std::fabs(item.x - edge) > 1) continue;
    if (frame_items > 0 && bottom - item.y > 3 * item.font_size) return std::nullopt;
    top = std::max(top, item.y);
    bottom = std::min(bottom, item.y);
    ++frame_items;
  }
  if (!(top - bottom > 0)) return std::nullopt;
  // The body goes on above and below the frame until text crosses the edge,
  // reaches past it or stands apart: those rows read before the frame too.
  const auto left_only = [&](const Entry& item) { return item.right <= edge + 1; };
  std::size_t first_in = order.size(), last_in = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const float y = order[k].y;
    if (y <= top + 0.5f && y >= bottom - 0.5f) {
      first_in = std::min(first_in, k);
      last_in = k;
    }
  }
  // Rows follow on at most two and a half sizes apart.
  const auto follows = [&](const Entry& item, float from) {
    return left_only(item) && std::fabs(item.y - from) <= 2.5f * item.font_size;
  };
  for (std::size_t k = last_in + 1; k < order.size() && follows(order[k], bottom); ++k) bottom = order[k].y;
  for (std::size_t k = first_in; k-- > 0 && follows(order[k], top);) top = order[k].y;
  // Within the stretch nothing crosses the edge, and both sides read as text.
  std::size_t left_prose = 0, left_all = 0, right_prose = 0, right_all = 0;
  for (const TextItem& text : items) {
    // Rows outside the stretch first, the cheaper test; a NaN row is no
    // usable item either.
    if (!(text.y <= top + 0.5f && text.y >= bottom - 0.5f) || !usable(text)) continue;
    const Entry item = entry_of(text);
    if (item.x < edge - 1 && item.right > edge + 1) return std::nullopt;
    const bool prose = word_count(text.text) >= 3;
    if (item.x < edge - 1) {
      ++left_all;
      left_prose += prose ? 1 : 0;
    } else {
      ++right_all;
      right_prose += prose ? 1 : 0;
    }
  }
  if (left_all < 3 || right_all < 3 || frame_items < 3) return std::nullopt;
  if (2 * left_prose < left_all || 2 * right_prose < right_all) return std::nullopt;
  return FigureBand{top + 0.5f, bottom - 0.5f, edge};
}

}  // namespace morvath
