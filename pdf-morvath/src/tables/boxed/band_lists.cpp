#include "tables/boxed/band_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "tables/boxed/box_geometry.h"
#include "tables/shared/key_value_list.h"

namespace morvath::tables {
namespace {

constexpr std::array<std::string_view, 37> kBandStopWords = {
    "a",    "an",   "the",  "of",   "to",    "is",    "was",  "are",   "were", "be",  "been", "in",  "on",
    "at",   "with", "for",  "by",   "as",    "and",   "or",   "but",   "this", "that", "these", "those",
    "from", "into", "has",  "have", "had",   "not",   "it",   "its",   "their", "such", "shall", "which"};

std::string_view first_cell(const std::vector<std::string>& row) { return row.empty() ? std::string_view{} : row.front(); }

// Min and max of the label-eligible items' centres over a y-sorted range,
// answered in constant time.
class CentreRange {
 public:
  explicit CentreRange(std::vector<std::pair<float, float>> by_y) {
    std::sort(by_y.begin(), by_y.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::size_t n = by_y.size();
    ys_.reserve(n);
    std::vector<float> base;
    base.reserve(n);
    for (const auto& [y, c] : by_y) {
      ys_.push_back(y);
      base.push_back(c);
    }
    mins_.push_back(base);
    maxs_.push_back(base);
    for (std::size_t w = 1; 2 * w <= n; w *= 2) {
      const auto& pmin = mins_.back();
      const auto& pmax = maxs_.back();
      std::vector<float> nmin(n - 2 * w + 1), nmax(n - 2 * w + 1);
      for (std::size_t i = 0; i + 2 * w <= n; ++i) {
        nmin[i] = std::min(pmin[i], pmin[i + w]);
        nmax[i] = std::max(pmax[i], pmax[i + w]);
      }
      mins_.push_back(std::move(nmin));
      maxs_.push_back(std::move(nmax));
    }
  }

  // Some centre of an item with lo <= y <= hi lies below `left` or above
  // `right`.
  bool beyond(float lo, float hi, float left, float right) const {
    const auto a = static_cast<std::size_t>(std::lower_bound(ys_.begin(), ys_.end(), lo) - ys_.begin());
    const auto z = static_cast<std::size_t>(std::upper_bound(ys_.begin(), ys_.end(), hi) - ys_.begin());
    if (a >= z) return false;
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= z - a) ++level;
    const std::size_t w = std::size_t{1} << level;
    const float mn = std::min(mins_[level][a], mins_[level][z - w]);
    const float mx = std::max(maxs_[level][a], maxs_[level][z - w]);
    return mn < left || mx > right;
  }

 private:
  std::vector<float> ys_;
  std::vector<std::vector<float>> mins_, maxs_;
};

bool similar_to(const NormRect& b, const NormRect& seed) {
  return std::fabs(b.x - seed.x) <= 12 && std::fabs(b.width - seed.width) <= 0.15f * seed.width &&
         std::fabs(b.height - seed.height) <= 0.3f * seed.height;
}

}  // namespace

std::size_t total_first_cell_chars(const CellRows& rows) {
  std::size_t n = 0;
  for (const auto& row : rows) n += kolvex::count_code_points(first_cell(row));
  return n;
}

std::size_t count_stop_word_rows(const CellRows& rows) {
  std::size_t n = 0;
  for (const auto& row : rows) {
    const std::string_view text = first_cell(row);
    std::string word;
    bool hit = false;
    auto check = [&]() {
      if (!word.empty() && std::find(kBandStopWords.begin(), kBandStopWords.end(), word) != kBandStopWords.end()) hit = true;
      word.clear();
    };
    for (const char raw : text) {
      const char ch = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
      if ((ch >= 'a' && ch <= 'z') || ch == '\'') word.push_back(ch);
      else check();
    }
    check();
    if (hit) ++n;
  }
  return n;
}

std::size_t count_continuation_pairs(const CellRows& rows) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const std::string_view upper = kolvex::trim_white_space_end(first_cell(rows[i]));
    std::string_view lower = first_cell(rows[i + 1]);
    lower.remove_prefix(kolvex::leading_white_space(lower));
    bool joined = true;
    if (!upper.empty()) {
      const char32_t last = kolvex::decode_utf8_before(upper, upper.size()).cp;
      joined = std::u32string_view(U".:;!?)\"%").find(last) == std::u32string_view::npos;
    }
    if (lower.empty()) joined = false;
    else joined = joined && kolvex::is_lowercase(kolvex::decode_utf8(lower, 0).cp);
    if (!upper.empty() && upper.back() == ',') joined = true;
    if (joined) ++n;
  }
  return n;
}

std::size_t count_enumerated_rows(const CellRows& rows) {
  std::size_t n = 0;
  for (const auto& row : rows) {
    std::string_view t = first_cell(row);
    t.remove_prefix(kolvex::leading_white_space(t));
    if (!t.empty() && t.front() == '(') t.remove_prefix(1);
    std::size_t j = 0;
    while (j < t.size() && kolvex::is_ascii_alnum(static_cast<unsigned char>(t[j]))) ++j;
    if (j >= 1 && j <= 3 && j < t.size() && (t[j] == ')' || t[j] == '.')) ++n;
  }
  return n;
}

std::vector<float> band_centres_y(std::span<const NormRect> boxes) {
  std::vector<float> out;
  out.reserve(boxes.size());
  for (const NormRect& b : boxes) out.push_back(b.y + b.height * 0.5f);
  return out;
}

std::optional<DetectedTable> table_from_band_list(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                  std::uint32_t page) {
  std::vector<NormRect> bands;
  for (const NormRect& b : boxes)
    if (b.width >= 100 && b.height >= 8 && b.height <= 80) bands.push_back(b);
  if (bands.size() < 3) return std::nullopt;

  std::vector<NormRect> set;
  for (const NormRect& seed : bands) {
    std::size_t count = 0;
    for (const NormRect& b : bands) count += similar_to(b, seed) ? 1 : 0;
    if (count > set.size()) {
      set.clear();
      for (const NormRect& b : bands)
        if (similar_to(b, seed)) set.push_back(b);
    }
  }
  if (set.size() < 3) return std::nullopt;

  std::vector<std::pair<float, float>> label_items;
  for (const TextItem& it : items)
    if (it.page == page && it.width >= 10 && !std::isnan(it.y) && !std::isnan(it.x + it.width * 0.5f))
      label_items.emplace_back(it.y, it.x + it.width * 0.5f);
  const CentreRange centres(std::move(label_items));
  std::size_t labelled = 0;
  for (const NormRect& b : set) {
    bool side = false;
    for (const NormRect& box : boxes) {
      if (!(box.height >= 8 && box.width >= 30)) continue;
      const float overlap = std::min(box_top(b), box_top(box)) - std::max(b.y, box.y);
      if (!(overlap > 0.5f * b.height)) continue;
      if (b.x + 2 >= box_right(box) || box.x >= box_right(b) - 2) {
        side = true;
        break;
      }
    }
    if (!side) side = centres.beyond(b.y - 2, box_top(b) + 2, b.x - 5, box_right(b) + 5);
    if (side) ++labelled;
  }
  if (3 * labelled >= set.size()) return std::nullopt;

  std::stable_sort(set.begin(), set.end(), [](const NormRect& a, const NormRect& b) { return kolvex::TotalLess{}(b.y, a.y); });
  std::vector<NormRect> kept;
  for (const NormRect& b : set)
    if (kept.empty() || !(std::fabs(b.y - kept.back().y) <= 3 && std::fabs(b.height - kept.back().height) <= 6))
      kept.push_back(b);
  if (kept.size() < 3) return std::nullopt;
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    const NormRect& upper = kept[i];
    const NormRect& lower = kept[i + 1];
    const float larger = std::fmax(upper.height, lower.height);
    if (!(box_top(lower) <= upper.y + 4) || !(upper.y - box_top(lower) <= larger)) return std::nullopt;
  }

  // Items by baseline, so each bar reads only the items beside it.
  std::vector<std::size_t> by_y;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].page == page && !std::isnan(items[i].y)) by_y.push_back(i);
  std::stable_sort(by_y.begin(), by_y.end(), [&](std::size_t a, std::size_t b) { return items[a].y < items[b].y; });
  std::vector<bool> taken(items.size(), false);

  CellRows rows;
  std::vector<std::size_t> indices;
  std::size_t multi_part = 0;
  for (const NormRect& b : kept) {
    const float lo = b.y - 2, hi = box_top(b) + 2;
    auto first = std::lower_bound(by_y.begin(), by_y.end(), lo, [&](std::size_t i, float v) { return items[i].y < v; });
    std::vector<std::size_t> mine;
    for (auto it = first; it != by_y.end() && items[*it].y <= hi; ++it) {
      const TextItem& item = items[*it];
      const float centre = item.x + item.width * 0.5f;
      // Bars may overlap: an item belongs to the first bar that takes it.
      if (!taken[*it] && b.x <= centre && centre <= box_right(b)) mine.push_back(*it);
    }
    if (mine.empty()) return std::nullopt;
    std::sort(mine.begin(), mine.end());
    std::stable_sort(mine.begin(), mine.end(), [&](std::size_t a, std::size_t c) {
      const auto ya = kolvex::total_order_key(items[a].y), yc = kolvex::total_order_key(items[c].y);
      if (ya != yc) return ya > yc;
      return kolvex::total_order_key(items[a].x) < kolvex::total_order_key(items[c].x);
    });
    bool wide_gap = false;
    for (std::size_t k = 0; k + 1 < mine.size(); ++k) {
      const TextItem& cur = items[mine[k]];
      const TextItem& next = items[mine[k + 1]];
      if (std::fabs(cur.y - next.y) <= 2 && next.x - (cur.x + cur.width) > 15) wide_gap = true;
    }
    if (wide_gap) ++multi_part;
    std::string text;
    for (const std::size_t i : mine) {
      const std::string_view t = kolvex::trim_white_space(items[i].text);
      if (t.empty()) continue;
      if (!text.empty()) text.push_back(' ');
      text.append(t);
    }
    if (text.empty() || kolvex::count_code_points(text, 121) > 120) return std::nullopt;
    for (const std::size_t i : mine) taken[i] = true;
    indices.insert(indices.end(), mine.begin(), mine.end());
    rows.push_back({std::move(text)});
  }

  const std::size_t n = rows.size();
  if (2 * multi_part >= n) return std::nullopt;
  if (total_first_cell_chars(rows) / n > 60 && 5 * count_stop_word_rows(rows) >= 2 * n) return std::nullopt;
  const std::size_t c = count_continuation_pairs(rows);
  if (n >= 2 && (c > 1 || 4 * c >= n - 1)) return std::nullopt;
  if (2 * count_enumerated_rows(rows) >= n) return std::nullopt;
  return detected_table_new({kept.front().x + kept.front().width * 0.5f}, band_centres_y(kept),
                            std::move(rows), std::move(indices));
}

}  // namespace morvath::tables
