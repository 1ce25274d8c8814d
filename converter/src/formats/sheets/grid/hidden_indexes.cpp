/*
 * Answers questions about hidden row or column indexes from sorted, merged intervals and a prefix
 * count of the hidden indexes before each interval. The constructor sorts and merges the ranges
 * once. hidden and first_visible_from use binary search to find the one interval that could hold
 * an index. visible_count subtracts two hidden_below lookups from the width of the range.
 * visible_list walks the intervals alongside the range.
 */
#include "formats/sheets/grid/hidden_indexes.h"

#include <algorithm>
#include <iterator>

namespace converter {

HiddenIndexes::HiddenIndexes(std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  for (const auto& [first, last] : ranges) {
    if (last < first) continue;
    // Adjacent ranges merge too: [2,4] then [5,7] become [2,7]; widening to 64 bits keeps
    // back().second + 1 from wrapping at UINT32_MAX.
    if (!intervals_.empty() && static_cast<std::uint64_t>(first) <= static_cast<std::uint64_t>(intervals_.back().second) + 1) {
      intervals_.back().second = std::max(intervals_.back().second, last);
    } else {
      intervals_.emplace_back(first, last);
    }
  }
  // Prefix sums: intervals [2,4] and [9,9] give hidden_before_ 0 and 3.
  std::uint64_t total = 0;
  hidden_before_.reserve(intervals_.size());
  for (const auto& [first, last] : intervals_) {
    hidden_before_.push_back(total);
    total += static_cast<std::uint64_t>(last) - first + 1;
  }
}

bool HiddenIndexes::hidden(std::uint32_t index) const {
  // upper_bound finds the first interval starting after index, so only the one before it can
  // contain index.
  auto it = std::upper_bound(intervals_.begin(), intervals_.end(), index,
                             [](std::uint32_t v, const auto& iv) { return v < iv.first; });
  return it != intervals_.begin() && std::prev(it)->second >= index;
}

bool HiddenIndexes::first_visible_from(std::uint32_t index, std::uint32_t& out) const {
  auto it = std::upper_bound(intervals_.begin(), intervals_.end(), index,
                             [](std::uint32_t v, const auto& iv) { return v < iv.first; });
  if (it == intervals_.begin() || std::prev(it)->second < index) {
    out = index;
    return true;
  }
  const std::uint32_t last = std::prev(it)->second;
  // A hidden run ending at UINT32_MAX leaves no visible index after it.
  if (last == UINT32_MAX) return false;
  out = last + 1;
  return true;
}

std::uint64_t HiddenIndexes::hidden_below(std::uint64_t end) const {
  // Intervals starting below end.
  auto it = std::lower_bound(intervals_.begin(), intervals_.end(), end,
                             [](const auto& iv, std::uint64_t v) { return iv.first < v; });
  if (it == intervals_.begin()) return 0;
  const std::size_t k = static_cast<std::size_t>(std::prev(it) - intervals_.begin());
  const auto& [first, last] = intervals_[k];
  // Example: intervals [2,4],[9,9] and end 4 give k = 0 and covered = min(4,3) - 2 + 1 = 2, so 0 +
  // 2 indexes (2 and 3).
  const std::uint64_t covered = std::min<std::uint64_t>(last, end - 1) - first + 1;
  return hidden_before_[k] + covered;
}

std::uint64_t HiddenIndexes::visible_count(std::uint32_t lo, std::uint32_t hi) const {
  if (hi < lo) return 0;
  // 64-bit end keeps hi = UINT32_MAX from wrapping to 0.
  const std::uint64_t end = static_cast<std::uint64_t>(hi) + 1;
  return (end - lo) - (hidden_below(end) - hidden_below(lo));
}

std::vector<std::uint32_t> HiddenIndexes::visible_list(std::uint32_t lo, std::uint32_t hi) const {
  std::vector<std::uint32_t> out;
  if (hi < lo) return out;
  out.reserve(static_cast<std::size_t>(visible_count(lo, hi)));
  std::uint64_t i = lo;
  auto it = std::upper_bound(intervals_.begin(), intervals_.end(), lo,
                             [](std::uint32_t v, const auto& iv) { return v < iv.first; });
  // Steps back to the interval that may already cover lo.
  if (it != intervals_.begin()) --it;
  while (i <= hi) {
    while (it != intervals_.end() && it->second < i) ++it;
    // After skipping intervals ending before i, an interval starting at or before i covers it, so
    // i jumps past its end.
    if (it != intervals_.end() && it->first <= i) {
      i = static_cast<std::uint64_t>(it->second) + 1;
      continue;
    }
    // Emits visible indexes up to the next interval's start or hi, whichever comes first.
    const std::uint64_t stop = it == intervals_.end() ? static_cast<std::uint64_t>(hi) + 1
                                                      : std::min<std::uint64_t>(it->first, static_cast<std::uint64_t>(hi) + 1);
    for (; i < stop; ++i) out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

}  // namespace converter
