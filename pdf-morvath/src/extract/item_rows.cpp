#include "extract/item_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/numeric.h"
#include "base/text/script.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/pass_float.h"
#include "extract/pass_text.h"

namespace morvath {

using passes::nan_max;

namespace passes {

std::size_t BandFinder::band_for(std::uint32_t page, float y) {
  if (!std::isfinite(y)) return count_++;  // never near anything, not even itself
  const std::pair<std::uint32_t, std::int32_t> key{page, kolvex::total_order_key(y)};
  const auto near = [&](auto it) { return it->first.first == page && std::fabs(y - it->second.first) < 5; };
  std::optional<std::size_t> best;
  // Baselines near y are a run of neighbours around its place.
  const auto at = bands_.lower_bound(key);
  for (auto it = at; it != bands_.end() && near(it); ++it)
    if (!best || it->second.second < *best) best = it->second.second;
  for (auto it = at; it != bands_.begin();) {
    --it;
    if (!near(it)) break;
    if (!best || it->second.second < *best) best = it->second.second;
  }
  if (best) return *best;
  bands_.emplace(key, std::make_pair(y, count_));
  return count_++;
}

}  // namespace passes

namespace {

bool any_char(std::string_view text, bool (*test)(char32_t)) {
  for (std::size_t pos = 0; pos < text.size();)
    if (test(kolvex::next_utf8_char(text, pos))) return true;
  return false;
}

bool any_byte_in(std::string_view text, unsigned char lowest, unsigned char highest) {
  return std::any_of(text.begin(), text.end(), [&](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b >= lowest && b <= highest;
  });
}

// Wide East Asian characters all lie at U+1100 or above, so their lead
// bytes at E1 or above; a byte that is no character decodes to U+FFFD,
// which is not wide.
bool has_wide_east_asian(std::string_view text) {
  return any_byte_in(text, 0xE1, 0xFF) && any_char(text, kolvex::is_wide_east_asian);
}

// Right-to-left characters lead with D6 to E0 (U+0590 to U+08FF) or EF
// (U+FB1D on); U+FFFD is not one.
bool may_hold_right_to_left(std::string_view text) { return any_byte_in(text, 0xD6, 0xE0) || any_byte_in(text, 0xEF, 0xEF); }

// The trimmed text has 1 to 4 characters, all of them letters.
bool is_short_word(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    if (++n > 4 || !passes::is_letter(kolvex::next_utf8_char(t, pos))) return false;
  }
  return true;
}

float right_edge(const TextItem& item) { return item.x + clamp_spaced_item_width(item); }

// The band reads right to left when its right-to-left characters outnumber
// its other letters (East Asian ones aside).
bool reads_right_to_left(const std::vector<TextItem>& items, const ItemRow& row) {
  if (std::none_of(row.items.begin(), row.items.end(),
                   [&](std::size_t i) { return may_hold_right_to_left(items[i].text); }))
    return false;
  std::size_t rtl = 0;
  std::size_t other = 0;
  for (const std::size_t i : row.items) {
    const std::string_view text = items[i].text;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = kolvex::next_utf8_char(text, pos);
      if (kolvex::is_right_to_left(c))
        ++rtl;
      else if (passes::is_letter(c) && !kolvex::is_wide_east_asian(c))
        ++other;
    }
  }
  return rtl > 0 && rtl > other;
}

}  // namespace

float clamp_spaced_item_width(const TextItem& item) {
  if (!(item.width > 0 && item.font_size > 0)) return item.width;
  if (item.text.find(' ') == std::string::npos || has_wide_east_asian(item.text)) return item.width;
  const auto n = static_cast<float>(kolvex::count_code_points(item.text));
  if (item.width / n > 0.85f * item.font_size) return passes::nan_min(item.width, n * item.font_size * 0.6f);
  return item.width;
}

bool has_early_word_break(std::string_view text) {
  text.remove_prefix(kolvex::leading_white_space(text));
  std::size_t pos = 0;
  for (int n = 0; n < 24 && pos < text.size(); ++n) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    if (c == U'-' || kolvex::is_white_space(c)) return true;
  }
  return false;
}

bool row_keeps_content_order(const std::vector<TextItem>& items, const ItemRow& row) {
  const std::vector<std::size_t>& r = row.items;
  const std::size_t n = r.size();
  if (n < 3) return false;
  std::optional<std::size_t> first;
  bool tagged = false;
  for (const std::size_t i : r) {
    if (!first && !kolvex::is_blank(items[i].text)) first = i;
    if (items[i].mcid) tagged = true;
  }
  if (!first || !tagged) return false;

  const float s = items[*first].font_size;
  std::size_t non_blank = 0;
  std::size_t visible = 0;
  std::size_t math = 0;
  float m = s;
  for (const std::size_t i : r) {
    const TextItem& it = items[i];
    if (std::fabs(it.font_size - s) > 0.25f * s) return false;
    if (!kolvex::is_blank(it.text)) ++non_blank;
    for (std::size_t pos = 0; pos < it.text.size();) {
      const char32_t c = kolvex::next_utf8_char(it.text, pos);
      if (kolvex::is_white_space(c)) continue;
      ++visible;
      if (passes::is_math_char(c)) ++math;
    }
    m = nan_max(m, it.font_size);
  }
  if (non_blank < 2) return false;
  if (visible > 0 && 4 * math > visible) return false;

  // Compact: no wide hole, and not wider than a short line.
  std::vector<std::size_t> by_x = r;
  passes::sort_by_key(by_x, [&](std::size_t i) { return items[i].x; });
  const float start = items[by_x.front()].x;
  float right = right_edge(items[by_x.front()]);
  for (std::size_t k = 1; k < by_x.size(); ++k) {
    const TextItem& it = items[by_x[k]];
    if (it.x - right > 2.5f * m) return false;
    right = nan_max(right, right_edge(it));
  }
  if (right - start > 36 * m) return false;

  // The band's bullets by x, for the first bullet at or right of a place.
  std::vector<std::pair<float, std::size_t>> bullets;  // (x, band position)
  for (std::size_t k = 0; k < n; ++k)
    if (passes::is_bullet_text(items[r[k]].text) && !std::isnan(items[r[k]].x)) bullets.emplace_back(items[r[k]].x, k);
  std::stable_sort(bullets.begin(), bullets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> first_from(bullets.size() + 1, std::numeric_limits<std::size_t>::max());
  for (std::size_t k = bullets.size(); k-- > 0;) first_from[k] = std::min(first_from[k + 1], bullets[k].second);
  std::vector<std::ptrdiff_t> last_non_blank(n);
  for (std::size_t k = 0; k < n; ++k)
    last_non_blank[k] = !kolvex::is_blank(items[r[k]].text) ? static_cast<std::ptrdiff_t>(k)
                                                             : (k > 0 ? last_non_blank[k - 1] : -1);

  for (std::size_t j = 0; j + 1 < n; ++j) {
    const TextItem& a = items[r[j]];
    const TextItem& b = items[r[j + 1]];
    const float mp = nan_max(a.font_size, b.font_size);
    if (!(b.x < a.x - 0.25f * mp && b.x + clamp_spaced_item_width(b) > a.x + 0.25f * mp)) continue;
    if (!has_early_word_break(b.text)) continue;
    bool short_word = false;
    for (std::size_t back = 0; back < 4 && back <= j && !short_word; ++back) {
      const TextItem& w = items[r[j - back]];
      short_word = is_short_word(w.text) && w.x >= b.x - 0.5f * mp && w.x <= b.x + 4 * mp;
    }
    const bool lower_start = passes::is_lowercase_letter(passes::first_visible_char(b.text));
    if (short_word && lower_start) return true;
    // The first bullet (in band order) at or right of b, then the nearest
    // non-blank piece before the jump must be short.
    const auto from = std::partition_point(bullets.begin(), bullets.end(),
                                           [&](const auto& e) { return !(e.first + 3 * mp >= b.x); });
    const std::size_t k = first_from[static_cast<std::size_t>(from - bullets.begin())];
    if (k >= j) continue;
    const std::ptrdiff_t found = last_non_blank[j];
    if (found <= static_cast<std::ptrdiff_t>(k)) continue;
    const std::string_view t = kolvex::trim_white_space(items[r[static_cast<std::size_t>(found)]].text);
    if (kolvex::count_code_points(t, 9) <= 8) return true;
  }
  return false;
}

std::vector<ItemRow> order_item_rows(const std::vector<TextItem>& items) {
  std::vector<ItemRow> rows;
  passes::BandFinder finder;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t band = finder.band_for(items[i].page, items[i].y);
    if (band == rows.size()) rows.push_back({items[i].page, items[i].y, {}, false});
    rows[band].items.push_back(i);
  }
  for (ItemRow& row : rows) {
    if (reads_right_to_left(items, row)) {
      std::stable_sort(row.items.begin(), row.items.end(), [&](std::size_t a, std::size_t b) {
        return kolvex::TotalLess{}(items[b].x, items[a].x);
      });
    } else if (row.items.size() >= 3 && row_keeps_content_order(items, row)) {
      row.keep_content_order = true;
    } else {
      passes::sort_by_key(row.items, [&](std::size_t i) { return items[i].x; });
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const ItemRow& a, const ItemRow& b) {
    if (a.page != b.page) return a.page < b.page;
    return kolvex::TotalLess{}(b.y, a.y);
  });
  return rows;
}

}  // namespace morvath
