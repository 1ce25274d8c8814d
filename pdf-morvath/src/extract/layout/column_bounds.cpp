#include "extract/layout/column_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/packed_keys.h"
#include "extract/radix_sort.h"
#include "extract/scratch_memory.h"

namespace morvath {
namespace {

constexpr float far_apart = 14400;
constexpr std::uint32_t max_buckets = 65536;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// Beside an item's word count (three at most), whether it holds a letter.
constexpr std::uint8_t has_letter_bit = 4;

float effective_width(const TextItem& item) {
  if (item.width > 0) return item.width;
  return static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

bool is_bullet(std::string_view text) {
  // A text opening on a visible ASCII byte keeps it when trimmed: no bullet,
  // and no search through it. Every bullet's UTF-8 starts with 0xE2.
  if (text.empty() || kolvex::is_plain_visible_byte(text.front())) return false;
  if (text.find('\xE2') == std::string_view::npos) return false;
  const std::string_view t = kolvex::trim_white_space(text);
  if (t.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = kolvex::next_utf8_char(t, pos);
  if (pos != t.size()) return false;
  switch (c) {
    case 0x2022: case 0x25A0: case 0x25A1: case 0x25AA: case 0x25AB: case 0x25C6: case 0x25C7: case 0x25CB:
    case 0x25CF: case 0x25E6:
      return true;
    default:
      return false;
  }
}

// Its words, three at most, with `has_letter_bit` set when one holds a letter.
std::uint8_t word_facts(std::string_view text) {
  std::uint8_t words = 0;
  bool letter = false, in_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = kolvex::next_utf8_char(text, pos);
    const bool space = kolvex::is_white_space(c);
    if (!space && !in_word && words < 3) ++words;
    in_word = !space;
    letter = letter || kolvex::is_alphabetic(c);
  }
  return static_cast<std::uint8_t>(words | (letter ? has_letter_bit : 0));
}

// The right edge and centre are worked out again where used, by the same
// float operations: a narrower record is cheaper to fill and to read.
// Whether an item is a bullet is asked only when gaps are judged, of the
// texts then: most pages never read their texts here.
struct Item {
  float x, y, width;

  float right() const { return x + width; }
  float centre() const { return x + width * 0.5f; }
};

// A page's records and the passes' working arrays come from the scratch
// memory, so that one pass reuses the pages of the one before.
using Items = ScratchVector<Item>;
// One flag per item, in item order: whether it is a lone bullet.
using BulletFlags = ScratchVector<std::uint8_t>;
using BulletTest = std::function<BulletFlags()>;
// One byte per item, in item order, from `word_facts`. Asked only of pages
// with many gaps.
using WordCounts = ScratchVector<std::uint8_t>;
using WordTest = std::function<WordCounts()>;

// What the gap judgement may ask of the items' texts.
struct TextTests {
  BulletTest bullets;
  WordTest words;
};

struct Gap {
  std::uint32_t start, end;
};

struct SideEntry {
  float key;
  float y;
  bool bullet;
};

// Items ordered by one key (NaN keys left out), with prefix and suffix
// facts, so that a side of any split is a bisection away.
class SideIndex {
 public:
  struct Side {
    std::size_t count = 0;
    std::size_t bullets = 0;
    float top = nan;
    float bottom = nan;
  };

  // `scratch` is the sort's working space, shared by the indexes of a page.
  template <class Key>
  SideIndex(const Items& items, const BulletFlags& bullets, Key key, ScratchVector<SideEntry>& scratch) {
    entries_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float k = key(items[i]);
      if (!std::isnan(k)) entries_.push_back({k, items[i].y, bullets[i] != 0});
    }
    // Stable: equal keys stay in item order.
    stable_radix_sort(std::span<Entry>(entries_), scratch, [](const Entry& e) { return ordered_key(e.key); });
    const std::size_t n = entries_.size();
    prefix_.resize(n + 1);
    suffix_.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) prefix_[i + 1] = joined(prefix_[i], entries_[i]);
    for (std::size_t i = n; i > 0; --i) suffix_[i - 1] = joined(suffix_[i], entries_[i - 1]);
  }

  // Entries with key <= v, and the rest.
  Side at_most(float v) const { return prefix_[upper(v)]; }
  Side above(float v) const { return suffix_[upper(v)]; }
  // Entries with key >= v.
  Side at_least(float v) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), v,
                                     [](const Entry& e, float x) { return e.key < x; });
    return suffix_[static_cast<std::size_t>(it - entries_.begin())];
  }

 private:
  using Entry = SideEntry;

  static Side joined(Side s, const Entry& e) {
    ++s.count;
    if (e.bullet) ++s.bullets;
    s.top = std::fmax(s.top, e.y);
    s.bottom = std::fmin(s.bottom, e.y);
    return s;
  }

  std::size_t upper(float v) const {
    const auto it = std::upper_bound(entries_.begin(), entries_.end(), v,
                                     [](float x, const Entry& e) { return x < e.key; });
    return static_cast<std::size_t>(it - entries_.begin());
  }

  ScratchVector<Entry> entries_;
  ScratchVector<Side> prefix_;
  ScratchVector<Side> suffix_;
};

enum class SideMode { Centre, Edge };

class GapJudge {
 public:
  GapJudge(const Items& items, const TextTests& texts, float minx, float R, float maxr)
      : items_(items), texts_(texts), minx_(minx), R_(R), maxr_(maxr) {}

  ColumnBounds columns_from_gaps(const std::vector<Gap>& gaps, SideMode mode) {
    if (gaps.empty()) return {{minx_, maxr_}};
    // The side indexes and the vertical span are made on the first gap to
    // judge, once: pages without one never need them.
    if (!by_centre_) {
      const BulletFlags bullets = texts_.bullets();
      ScratchVector<SideEntry> scratch;
      scratch.reserve(items_.size());
      by_centre_.emplace(items_, bullets, [](const Item& i) { return i.centre(); }, scratch);
      by_right_.emplace(items_, bullets, [](const Item& i) { return i.right(); }, scratch);
      by_x_.emplace(items_, bullets, [](const Item& i) { return i.x; }, scratch);
      vspan_ = vertical_span();
    }
    struct Accepted {
      Gap gap;
      std::size_t left, right;
    };
    std::vector<Accepted> accepted;
    for (const Gap& gap : gaps) {
      const float split = ((static_cast<float>(gap.end) * R_ + minx_) + (static_cast<float>(gap.start) * R_ + minx_)) * 0.5f;
      SideIndex::Side left, right;
      if (mode == SideMode::Centre) {
        left = by_centre_->at_most(split);
        right = by_centre_->above(split);
      } else {
        left = by_right_->at_most(split);
        right = by_x_->at_least(split);
      }
      if (std::max(left.count, right.count) < 10 || std::min(left.count, right.count) < 3) continue;
      const SideIndex::Side& smaller = left.count > right.count ? right : left;
      if (static_cast<float>(smaller.bullets) >= 0.8f * static_cast<float>(smaller.count)) continue;
      if (vspan_ > 0) {
        const float overlap = std::fmax(0.0f, std::fmin(left.top, right.top) - std::fmax(left.bottom, right.bottom));
        if (overlap / vspan_ < 0.3f) continue;
      }
      accepted.push_back({gap, left.count, right.count});
    }
    if (accepted.empty()) return {{minx_, maxr_}};
    const auto bounds_of = [&] {
      ColumnBounds bounds;
      float from = minx_;
      for (const Accepted& a : accepted) {
        const float b = static_cast<float>(a.gap.start + a.gap.end) * 0.5f * R_ + minx_;
        bounds.emplace_back(from, b);
        from = b;
      }
      bounds.emplace_back(from, maxr_);
      return bounds;
    };
    if (accepted.size() > 3) {
      // Five columns or more stand only as narrow columns of running text.
      ColumnBounds all = bounds_of();
      if (narrow_columns_of_text(all)) return all;
      auto score = [](const Accepted& a) {
        return static_cast<float>(a.gap.end - a.gap.start) * static_cast<float>(std::min(a.left, a.right));
      };
      std::stable_sort(accepted.begin(), accepted.end(),
                       [&](const Accepted& a, const Accepted& b) { return kolvex::TotalLess{}(score(b), score(a)); });
      accepted.resize(3);
      std::stable_sort(accepted.begin(), accepted.end(),
                       [](const Accepted& a, const Accepted& b) { return a.gap.start < b.gap.start; });
    }
    return bounds_of();
  }

 private:
  // The height over which the narrower items stand, or -inf without any.
  float vertical_span() const {
    float e = nan, f = nan;
    for (const Item& item : items_) {
      e = std::fmax(e, item.right());
      f = std::fmin(f, item.x);
    }
    float top = nan, bottom = nan;
    bool any_narrow = false;
    for (const Item& item : items_) {
      if (!(item.width <= 0.6f * (e - f))) continue;
      any_narrow = true;
      top = std::fmax(top, item.y);
      bottom = std::fmin(bottom, item.y);
    }
    return any_narrow ? top - bottom : -inf;
  }

  // Columns of like width, each holding at least three rows, most of them
  // filling much of the column with words: what a page set in many narrow
  // columns shows, and a table of figures, labels or sparse cells does not.
  // Each item is read once, into the column its centre falls in.
  bool narrow_columns_of_text(const ColumnBounds& bounds) const {
    float narrowest = inf, widest = 0;
    for (const auto& [x0, x1] : bounds) {
      narrowest = std::fmin(narrowest, x1 - x0);
      widest = std::fmax(widest, x1 - x0);
    }
    if (!(narrowest > 0) || !(widest <= 1.25f * narrowest)) return false;
    std::vector<float> cuts;  // ascending: the bounds are contiguous
    for (std::size_t c = 0; c + 1 < bounds.size(); ++c) cuts.push_back(bounds[c].second);
    const WordCounts words = texts_.words();
    struct Piece {
      std::uint64_t key;  // column, then y descending
      float y, x, right;
      std::uint32_t column;
      std::uint8_t words;
    };
    ScratchVector<Piece> pieces;
    pieces.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      const float centre = item.centre();
      if (!(bounds.front().first <= centre && centre <= bounds.back().second)) continue;
      const auto column = static_cast<std::uint32_t>(std::upper_bound(cuts.begin(), cuts.end(), centre) - cuts.begin());
      pieces.push_back(
          {(std::uint64_t{column} << 32) | ordered_key(-item.y), item.y, item.x, item.right(), column, words[i]});
    }
    ScratchVector<Piece> scratch;
    stable_radix_sort(std::span<Piece>(pieces), scratch, [](const Piece& p) { return p.key; });
    std::size_t columns_seen = 0;
    for (std::size_t from = 0; from < pieces.size();) {
      const std::uint32_t column = pieces[from].column;
      const auto [x0, x1] = bounds[column];
      std::size_t rows = 0, full = 0, wordy = 0, end = from;
      while (end < pieces.size() && pieces[end].column == column) ++end;
      for (std::size_t i = from; i < end;) {
        const float row_y = pieces[i].y;
        float reach = nan, start = nan;
        std::size_t row_words = 0;
        bool letter = false;
        std::size_t k = i;
        for (; k < end && (k == i || std::fabs(row_y - pieces[k].y) < 3); ++k) {
          reach = std::fmax(reach, std::fmin(pieces[k].right, x1));
          start = std::fmin(start, std::fmax(pieces[k].x, x0));
          row_words += pieces[k].words & 3u;
          letter = letter || (pieces[k].words & has_letter_bit) != 0;
        }
        ++rows;
        if (std::fmax(0.0f, reach - start) >= 0.45f * (x1 - x0)) ++full;
        if (row_words >= 2 && letter) ++wordy;
        i = k;
      }
      const float r = static_cast<float>(rows);
      if (rows < 3 || static_cast<float>(full) / r < 0.5f || static_cast<float>(wordy) / r < 0.6f ||
          static_cast<float>(end - from) / r > 3.5f)
        return false;
      ++columns_seen;
      from = end;
    }
    return columns_seen == bounds.size();
  }

  const Items& items_;
  const TextTests& texts_;
  std::optional<SideIndex> by_centre_;
  std::optional<SideIndex> by_right_;
  std::optional<SideIndex> by_x_;
  float minx_, R_, maxr_;
  float vspan_ = -inf;
};

std::vector<std::uint32_t> coverage_histogram(const Items& items, float minx, float diff, float R,
                                              std::uint32_t nb) {
  // A difference array: each item costs two updates whatever its extent.
  std::vector<std::int64_t> delta(std::size_t{nb} + 1, 0);
  for (const Item& item : items) {
    if (item.width > 0.6f * diff) continue;
    const auto start = std::min(kolvex::saturating_cast<std::uint32_t>(std::floor((item.x - minx) / R)), nb);
    const auto end = std::min(kolvex::saturating_cast<std::uint32_t>(std::ceil((item.right() - minx) / R)), nb);
    if (start >= end) continue;
    ++delta[start];
    --delta[end];
  }
  std::vector<std::uint32_t> counts(nb);
  std::int64_t running = 0;
  for (std::uint32_t b = 0; b < nb; ++b) {
    running += delta[b];
    counts[b] = static_cast<std::uint32_t>(running);
  }
  return counts;
}

std::optional<Gap> find_coverage_valley(const std::vector<std::uint32_t>& counts, float R, float diff,
                                        float margin) {
  const std::size_t nb = counts.size();
  if (nb < 10) return std::nullopt;
  std::vector<std::uint64_t> prefix(nb + 1, 0);
  for (std::size_t i = 0; i < nb; ++i) prefix[i + 1] = prefix[i] + counts[i];
  std::vector<float> s(nb);
  for (std::size_t i = 0; i < nb; ++i) {
    const std::size_t lo = i >= 2 ? i - 2 : 0;
    const std::size_t hi = std::min(nb, i + 3);
    s[i] = static_cast<float>(prefix[hi] - prefix[lo]) / static_cast<float>(hi - lo);
  }
  struct Candidate {
    std::size_t j;
    float depth;
  };
  std::vector<Candidate> candidates;
  for (std::size_t j = 25; j + 25 < nb; ++j) {
    const float v = s[j];
    if (!(v >= 1)) continue;
    bool lowest = true;
    for (std::size_t k = j - 3; k <= j + 3 && lowest; ++k) lowest = !(s[k] < v - 0.5f);
    if (!lowest) continue;
    float left = 0, right = 0;
    for (std::size_t k = j - 25; k < j; ++k) left = std::max(left, s[k]);
    for (std::size_t k = j + 1; k <= j + 25; ++k) right = std::max(right, s[k]);
    if (!(left >= 20 && right >= 20)) continue;
    const float low = std::min(left, right);
    if (!(low / std::max(left, right) >= 0.4f)) continue;
    const float depth = v / low;
    if (!(depth < 0.6f)) continue;
    const float at = static_cast<float>(j) * R;
    if (!(margin < at && at < diff - margin)) continue;
    candidates.push_back({j, depth});
  }
  if (candidates.empty()) return std::nullopt;

  auto range_of = [&](std::size_t j) { return Gap{static_cast<std::uint32_t>(j - 2), static_cast<std::uint32_t>(std::min(nb, j + 3))}; };
  std::vector<std::size_t> representatives;  // index into candidates
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == 0 || candidates[i].j - candidates[i - 1].j > 5) {
      representatives.push_back(i);
    } else if (candidates[i].depth < candidates[representatives.back()].depth) {
      representatives.back() = i;
    }
  }
  if (representatives.size() == 1) return range_of(candidates[representatives[0]].j);

  // Each group is judged by the deepest candidate near its centre, of any
  // group; candidates are sorted by j, so the neighbours are a bisection away.
  std::optional<std::size_t> best;
  float best_depth = 0;
  for (std::size_t r : representatives) {
    const Gap g = range_of(candidates[r].j);
    const std::size_t c = (g.start + g.end) / 2;
    const std::size_t from = c >= 5 ? c - 5 : 0;
    auto it = std::lower_bound(candidates.begin(), candidates.end(), from,
                               [](const Candidate& a, std::size_t v) { return a.j < v; });
    float depth = inf;
    for (; it != candidates.end() && it->j <= c + 5; ++it) depth = std::min(depth, it->depth);
    if (!best || depth < best_depth) {
      best = r;
      best_depth = depth;
    }
  }
  return range_of(candidates[*best].j);
}

// The widest gap between the items' intervals, read left to right.
std::optional<ColumnBounds> split_at_widest_interval_gap(const Items& items, std::span<const Item> intervals,
                                                        float minx, float maxr) {
  if (maxr - minx < 200) return std::nullopt;
  float reach = -inf;
  float widest = 0;
  float split = nan;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (i > 0) {
      const float gap = intervals[i].x - reach;
      if (gap > widest) {
        widest = gap;
        split = (reach + intervals[i].x) * 0.5f;
      }
    }
    reach = std::fmax(reach, intervals[i].right());
  }
  const float extent = maxr - minx;
  if (widest < 15 || split - minx < 0.1f * extent || maxr - split < 0.1f * extent) return std::nullopt;
  std::size_t left = 0, right = 0;
  float top[2] = {nan, nan}, bottom[2] = {nan, nan};
  for (const Item& item : items) {
    int side;
    if (item.centre() <= split) {
      side = 0;
      ++left;
    } else if (item.centre() > split) {
      side = 1;
      ++right;
    } else {
      continue;
    }
    top[side] = std::fmax(top[side], item.y);
    bottom[side] = std::fmin(bottom[side], item.y);
  }
  if (std::max(left, right) < 10 || std::min(left, right) < 3) return std::nullopt;
  const float overlap = std::fmax(0.0f, std::fmin(top[0], top[1]) - std::fmax(bottom[0], bottom[1]));
  const float span = std::fmax(std::fmax(top[0], top[1]) - std::fmin(bottom[0], bottom[1]), 1.0f);
  if (overlap / span < 0.2f) return std::nullopt;
  return ColumnBounds{{minx, split}, {split, maxr}};
}

bool columns_read_as_text(const ColumnBounds& bounds, const Items& items) {
  struct Piece {
    float y, x, right;
  };
  ScratchVector<Piece> column;
  ScratchVector<Piece> scratch;
  for (const auto& [x0, x1] : bounds) {
    if (x1 - x0 < 120) return false;
    column.clear();
    for (const Item& item : items)
      if (x0 <= item.centre() && item.centre() <= x1) column.push_back({item.y, item.x, item.right()});
    if (column.size() < 8) return false;
    // y descending: the order of the negated keys, ties in item order.
    stable_radix_sort(std::span<Piece>(column), scratch, [](const Piece& p) { return ordered_key(-p.y); });
    std::size_t rows = 0, full = 0;
    for (std::size_t i = 0; i < column.size();) {
      const float row_y = column[i].y;
      float reach = nan, start = nan;
      std::size_t k = i;
      for (; k < column.size() && (k == i || std::fabs(row_y - column[k].y) < 3); ++k) {
        reach = std::fmax(reach, std::fmin(column[k].right, x1));
        start = std::fmin(start, std::fmax(column[k].x, x0));
      }
      ++rows;
      if (std::fmax(0.0f, reach - start) >= 0.45f * (x1 - x0)) ++full;
      i = k;
    }
    const float r = static_cast<float>(rows);
    if (rows <= 7 || static_cast<float>(full) / r < 0.4f || static_cast<float>(column.size()) / r > 3.5f)
      return false;
  }
  return true;
}

// Keeps a few far-off coordinates from stretching the extent: the longest
// run of finite items (by x) without a far jump, unless more than a tenth
// stand outside it.
void trim_outliers(std::span<const Item> by_x, float& minx, float& maxr) {
  const auto finite = [](const Item& item) { return std::isfinite(item.x) && std::isfinite(item.right()); };
  // Runs are counted in finite items and bounded by positions in `by_x`.
  std::size_t total = 0, best_len = 0, best_from = 0, best_to = 0;
  std::size_t run_len = 0, run_from = 0, run_to = 0;
  std::size_t first = by_x.size(), last = 0;
  float previous = 0;
  for (std::size_t i = 0; i < by_x.size(); ++i) {
    const Item& item = by_x[i];
    if (!finite(item)) continue;
    ++total;
    first = std::min(first, i);
    last = i;
    if (run_len > 0 && item.x - previous <= far_apart) {
      ++run_len;
    } else {
      if (run_len > best_len) {
        best_len = run_len;
        best_from = run_from;
        best_to = run_to;
      }
      run_len = 1;
      run_from = i;
    }
    run_to = i + 1;
    previous = item.x;
  }
  if (run_len > best_len) {
    best_len = run_len;
    best_from = run_from;
    best_to = run_to;
  }
  std::size_t from = best_from, to = best_to;
  if (static_cast<float>(total - best_len) > 0.1f * static_cast<float>(total)) {
    from = first;
    to = last + 1;
  }
  minx = by_x[from].x;
  const float end = by_x[to - 1].x;
  maxr = end;
  for (std::size_t i = from; i < to; ++i) {
    const Item& item = by_x[i];
    if (finite(item) && item.width <= (end - minx) + far_apart) maxr = std::fmax(maxr, item.x + item.width);
  }
}

ColumnBounds detect(const Items& items, bool page_has_tables, const TextTests& texts) {
  if (items.empty()) return {};
  float minx = nan, maxr = nan;
  for (const Item& item : items) {
    if (!std::isfinite(item.x) || !std::isfinite(item.right())) continue;
    minx = std::fmin(minx, item.x);
    maxr = std::fmax(maxr, item.right());
  }
  if (std::isnan(minx)) return {};
  // The items by x (total order, ties in item order), sorted once on first
  // use: most pages need no x order, some need it twice.
  std::optional<Items> sorted_by_x;
  const auto by_x = [&]() -> std::span<const Item> {
    if (!sorted_by_x) {
      sorted_by_x.emplace(items);
      stable_radix_sort(*sorted_by_x, [](const Item& item) { return ordered_key(item.x); });
    }
    return *sorted_by_x;
  };
  if (!(maxr - minx <= far_apart)) trim_outliers(by_x(), minx, maxr);
  const float diff = maxr - minx;
  if (!std::isfinite(diff) || diff < 200 || items.size() <= 19) return {{minx, maxr}};

  const float R = std::max(diff / static_cast<float>(max_buckets), 2.0f);
  const std::uint32_t nb = std::clamp(kolvex::saturating_cast<std::uint32_t>(std::ceil(diff / R)), 1u, max_buckets);
  const std::vector<std::uint32_t> counts = coverage_histogram(items, minx, diff, R, nb);
  const std::uint32_t peak = *std::max_element(counts.begin(), counts.end());
  const auto threshold = kolvex::saturating_cast<std::uint32_t>(static_cast<float>(peak) * 0.15f);

  const float margin = 0.05f * diff;
  std::vector<Gap> gaps;
  for (std::uint32_t b = 0; b < nb;) {
    if (counts[b] > threshold) {
      ++b;
      continue;
    }
    std::uint32_t e = b;
    while (e < nb && counts[e] <= threshold) ++e;
    const float m = static_cast<float>(b + e) * 0.5f * R;
    if (static_cast<float>(e - b) * R >= 8 && margin < m && m < diff - margin) gaps.push_back({b, e});
    b = e;
  }

  GapJudge judge(items, texts, minx, R, maxr);
  if (!gaps.empty() || items.size() < 100 || page_has_tables) {
    for (SideMode mode : {SideMode::Centre, SideMode::Edge}) {
      ColumnBounds bounds = judge.columns_from_gaps(gaps, mode);
      if (bounds.size() >= 2) return bounds;
    }
    if (page_has_tables) return {{minx, maxr}};
  } else if (const auto valley = find_coverage_valley(counts, R, diff, margin)) {
    ColumnBounds bounds = judge.columns_from_gaps({*valley}, SideMode::Centre);
    if (bounds.size() >= 2 && columns_read_as_text(bounds, items)) return bounds;
  }
  if (auto split = split_at_widest_interval_gap(items, by_x(), minx, maxr)) return std::move(*split);
  return {{minx, maxr}};
}

template <class Ref>
const TextItem& item_of(const Ref& ref) {
  if constexpr (std::is_pointer_v<Ref>) {
    return *ref;
  } else {
    return ref;
  }
}

template <class Ref>
ColumnBounds detect_selected(std::span<Ref> items, std::uint32_t page, bool page_has_tables) {
  const auto selected_item = [&](const TextItem& item) { return item.page == page && !item.kind.is_image(); };
  Items selected;
  selected.reserve(items.size());
  for (const auto& ref : items) {
    const TextItem& item = item_of(ref);
    if (selected_item(item)) selected.push_back({item.x, item.y, effective_width(item)});
  }
  const BulletTest bullet_flags = [&] {
    BulletFlags flags;
    flags.reserve(selected.size());
    for (const auto& ref : items) {
      const TextItem& item = item_of(ref);
      if (selected_item(item)) flags.push_back(is_bullet(item.text) ? 1 : 0);
    }
    return flags;
  };
  const WordTest word_counts = [&] {
    WordCounts counts;
    counts.reserve(selected.size());
    for (const auto& ref : items) {
      const TextItem& item = item_of(ref);
      if (selected_item(item)) counts.push_back(word_facts(item.text));
    }
    return counts;
  };
  return detect(selected, page_has_tables, TextTests{bullet_flags, word_counts});
}

}  // namespace

ColumnBounds detect_column_bounds(std::span<const TextItem> items, std::uint32_t page, bool page_has_tables) {
  return detect_selected(items, page, page_has_tables);
}

ColumnBounds detect_column_bounds(std::span<const TextItem* const> items, std::uint32_t page,
                                  bool page_has_tables) {
  return detect_selected(items, page, page_has_tables);
}

}  // namespace morvath
