#include "extract/sweep_index.h"

#include <algorithm>

#include "extract/radix_sort.h"

namespace morvath::passes {

double float_slack(double a, double b) {
  const double m = std::fabs(a) + std::fabs(b);
  return std::isfinite(m) ? m * 1e-6 + 1e-30 : std::numeric_limits<double>::infinity();
}

PositionSet::PositionSet(std::size_t size) {
  std::size_t words = (size + 63) / 64;
  do {
    levels_.emplace_back(std::max<std::size_t>(words, 1), 0);
    words = (words + 63) / 64;
  } while (levels_.back().size() > 1);
  first_level_ = levels_[0].data();
  words_ = levels_[0].size();
}

void PositionSet::insert(std::size_t p) {
  for (std::vector<std::uint64_t>& level : levels_) {
    std::uint64_t& word = level[p / 64];
    const bool was_empty = word == 0;
    word |= std::uint64_t{1} << (p % 64);
    if (!was_empty) return;
    p /= 64;
  }
}

void PositionSet::erase(std::size_t p) {
  for (std::vector<std::uint64_t>& level : levels_) {
    std::uint64_t& word = level[p / 64];
    word &= ~(std::uint64_t{1} << (p % 64));
    if (word != 0) return;
    p /= 64;
  }
}

std::size_t PositionSet::next_beyond_word(std::size_t p) const {
  // Up until a word holds a member at or after p, then down to its first.
  std::size_t l = 0;
  for (;; ++l) {
    if (l == levels_.size() || p / 64 >= levels_[l].size()) return none;
    const std::uint64_t bits = levels_[l][p / 64] & (~std::uint64_t{0} << (p % 64));
    if (bits != 0) {
      p = (p / 64) * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      break;
    }
    p = p / 64 + 1;
  }
  while (l-- > 0) p = p * 64 + static_cast<std::size_t>(std::countr_zero(levels_[l][p]));
  return p;
}

std::size_t PositionSet::previous(std::size_t p) const {
  std::size_t l = 0;
  for (;; ++l) {
    if (l == levels_.size() || p == 0) return none;
    const std::size_t w = std::min(p / 64, levels_[l].size() - 1);
    const std::size_t below = p - w * 64;  // members of word w under p: bits [0, below)
    const std::uint64_t mask = below >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << below) - 1;
    const std::uint64_t bits = levels_[l][w] & mask;
    if (bits != 0) {
      p = w * 64 + static_cast<std::size_t>(63 - std::countl_zero(bits));
      break;
    }
    p = w;
  }
  while (l-- > 0) p = p * 64 + static_cast<std::size_t>(63 - std::countl_zero(levels_[l][p]));
  return p;
}

namespace {

std::uint64_t sortable_bits(double d) {
  if (d == 0) d = 0;  // -0 sorts as +0, as < has it
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

}  // namespace

void sort_keyed(std::span<KeyedIndex> v, std::vector<KeyedIndex>& scratch) {
  if (std::is_sorted(v.begin(), v.end())) return;
  const auto rises = [](const KeyedIndex& a, const KeyedIndex& b) { return a.first < b.first; };
  if (std::adjacent_find(v.begin(), v.end(), rises) == v.end()) {
    // Reversed: equal keys keep their index order.
    std::reverse(v.begin(), v.end());
    for (auto run = v.begin(); run != v.end();) {
      const auto stop = std::find_if(run, v.end(), [&](const KeyedIndex& e) { return rises(*run, e); });
      std::reverse(run, stop);
      run = stop;
    }
    return;
  }
  if (v.size() < 256) {
    std::sort(v.begin(), v.end());
    return;
  }
  // Stable, so the index order of equal keys stays.
  stable_radix_sort(v, scratch, [](const KeyedIndex& e) { return sortable_bits(e.first); });
}

SweepIndex::SweepIndex(std::vector<SweepEntry> entries) : entries_(std::move(entries)), active_(entries_.size()) {
  for (SweepEntry& e : entries_) {
    if (std::isnan(e.y_lo)) e.y_lo = -inf;
    if (std::isnan(e.y_hi)) e.y_hi = inf;
    if (std::isnan(e.x_lo)) e.x_lo = -inf;
    if (std::isnan(e.x_hi)) e.x_hi = inf;
  }
  const std::size_t n = entries_.size();
  // Sorts of (key, index) pairs: index order breaks ties, as a stable
  // sort would, and the keys are read without going through the entries.
  std::vector<KeyedIndex> keyed(n);
  std::vector<KeyedIndex> scratch;
  const auto sorted_by = [&](double SweepEntry::*key, std::vector<std::uint32_t>& out) {
    for (std::uint32_t i = 0; i < n; ++i) keyed[i] = {entries_[i].*key, i};
    sort_keyed(keyed, scratch);
    out.resize(n);
    for (std::size_t k = 0; k < n; ++k) out[k] = keyed[k].second;
  };
  sorted_by(&SweepEntry::y_lo, by_lo_);
  sorted_by(&SweepEntry::y_hi, by_hi_);
  state_.assign(n, 0);

  class_of_.resize(n);
  std::vector<int> seen;
  for (std::uint32_t i = 0; i < n; ++i) {
    const int c = width_class(entries_[i]);
    auto it = std::find(seen.begin(), seen.end(), c);
    if (it == seen.end()) {
      seen.push_back(c);
      WidthClass wc;
      wc.width = c == unbounded_class ? inf : std::ldexp(1.0, c + 1);
      classes_.push_back(wc);
      it = seen.end() - 1;
    }
    class_of_[i] = static_cast<std::uint32_t>(it - seen.begin());
  }
  // By class (each class's range laid out in class order), then x_lo,
  // then entry order.
  std::vector<std::size_t> fill(classes_.size(), 0);
  for (std::uint32_t i = 0; i < n; ++i) ++fill[class_of_[i]];
  std::size_t start = 0;
  for (std::size_t c = 0; c < classes_.size(); ++c) {
    classes_[c].begin = start;
    start += fill[c];
    classes_[c].end = start;
    fill[c] = classes_[c].begin;
  }
  for (std::uint32_t i = 0; i < n; ++i) keyed[fill[class_of_[i]]++] = {entries_[i].x_lo, i};
  x_lo_.resize(n);
  x_hi_.resize(n);
  id_.resize(n);
  place_.resize(n);
  for (const WidthClass& wc : classes_) {
    sort_keyed(std::span<KeyedIndex>(keyed).subspan(wc.begin, wc.end - wc.begin), scratch);
    for (std::size_t p = wc.begin; p < wc.end; ++p) {
      x_lo_[p] = keyed[p].first;
      x_hi_[p] = entries_[keyed[p].second].x_hi;
      id_[p] = entries_[keyed[p].second].id;
      place_[keyed[p].second] = static_cast<std::uint32_t>(p);
    }
  }
  samples_.reserve((n + sample_step - 1) / sample_step);
  for (std::size_t p = 0; p < n; p += sample_step) samples_.push_back(x_lo_[p]);
}

int SweepIndex::width_class(const SweepEntry& e) {
  const double w = e.x_hi - e.x_lo;
  if (!std::isfinite(w) || !std::isfinite(e.x_lo)) return unbounded_class;
  if (w <= 0x1p-20) return -21;
  int exp = 0;
  std::frexp(w, &exp);  // w < 2^exp
  return exp - 1;        // widths in [2^(c), 2^(c+1))
}

std::size_t SweepIndex::first_from(const WidthClass& wc, double x) const {
  // The samples, every 64th place, narrow the search to one block, so
  // that a query reads a few cache lines rather than the whole range.
  std::size_t lo = wc.begin;
  std::size_t hi = wc.end;
  const std::size_t k_lo = (lo + sample_step - 1) / sample_step;
  const std::size_t k_hi = (hi + sample_step - 1) / sample_step;
  if (k_lo < k_hi) {
    const auto at = std::lower_bound(samples_.begin() + static_cast<std::ptrdiff_t>(k_lo),
                                     samples_.begin() + static_cast<std::ptrdiff_t>(k_hi), x);
    const auto k = static_cast<std::size_t>(at - samples_.begin());
    if (k < k_hi) hi = k * sample_step;              // that place's x_lo is >= x
    if (k > k_lo) lo = (k - 1) * sample_step + 1;  // that place's x_lo is < x
  }
  const auto begin = x_lo_.begin() + static_cast<std::ptrdiff_t>(lo);
  const auto end = x_lo_.begin() + static_cast<std::ptrdiff_t>(hi);
  return static_cast<std::size_t>(std::lower_bound(begin, end, x) - x_lo_.begin());
}

void SweepIndex::advance(double y) {
  while (next_lo_ < by_lo_.size() && entries_[by_lo_[next_lo_]].y_lo <= y) {
    const std::uint32_t id = by_lo_[next_lo_++];
    if (state_[id] != 0) continue;
    state_[id] = 1;
    active_.insert(place_[id]);
    ++classes_[class_of_[id]].active;
  }
  while (next_hi_ < by_hi_.size() && entries_[by_hi_[next_hi_]].y_hi < y) {
    const std::uint32_t id = by_hi_[next_hi_++];
    if (state_[id] == 1) {
      active_.erase(place_[id]);
      --classes_[class_of_[id]].active;
    }
    state_[id] = 2;
  }
}

}  // namespace morvath::passes
