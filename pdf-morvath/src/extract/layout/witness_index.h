#pragma once
// Points (baseline, font size, page) that answer one question quickly: in
// an open window of baselines and font sizes, is there a point on a page
// other than one or two excluded ones? A scan of the window would cost as
// much as the window holds, and a hostile page can hold every point on one
// baseline; the index answers in O(log² n).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace morvath {

class WitnessIndex {
 public:
  struct Point {
    float y = 0;
    float size = 0;
    std::uint32_t page = 0;
  };

  // Points with a baseline or size that is not finite are dropped: no
  // window test of a difference can accept them.
  explicit WitnessIndex(const std::vector<Point>& points);

  // The window holds the points with at_least_y(y) && below_y(y) and
  // at_least_size(size) && below_size(size). Each `at_least` must be false
  // then true as its value rises, each `below` true then false.
  template <typename AtLeastY, typename BelowY, typename AtLeastSize, typename BelowSize>
  bool any_in(AtLeastY at_least_y, BelowY below_y, AtLeastSize at_least_size, BelowSize below_size,
              std::initializer_list<std::uint32_t> excluded_pages) const {
    if (levels_.empty()) return false;
    const std::vector<float>& ys = ys_;
    std::uint32_t lo = static_cast<std::uint32_t>(
        std::partition_point(ys.begin(), ys.end(), [&](float y) { return !at_least_y(y); }) - ys.begin());
    std::uint32_t hi = static_cast<std::uint32_t>(
        std::partition_point(ys.begin(), ys.end(), [&](float y) { return below_y(y); }) - ys.begin());
    // Blocks of 2^level points, each sorted by size: the window of
    // baselines is covered by at most two blocks per level.
    for (std::size_t level = 0; lo < hi; ++level, lo >>= 1, hi >>= 1) {
      if (lo & 1) {
        if (block_has(level, lo, at_least_size, below_size, excluded_pages)) return true;
        ++lo;
      }
      if (hi & 1) {
        --hi;
        if (block_has(level, hi, at_least_size, below_size, excluded_pages)) return true;
      }
    }
    return false;
  }

 private:
  struct Entry {
    float size;
    std::uint32_t page;
  };
  struct Level {
    std::vector<Entry> entries;
    // Within the block: the first later entry on another page, and the
    // first later entry on a page other than those two.
    std::vector<std::uint32_t> next_page;
    std::vector<std::uint32_t> third_page;
  };

  template <typename AtLeastSize, typename BelowSize>
  bool block_has(std::size_t level, std::uint32_t block, AtLeastSize at_least_size, BelowSize below_size,
                 std::initializer_list<std::uint32_t> excluded_pages) const {
    const Level& l = levels_[level];
    const std::size_t begin = static_cast<std::size_t>(block) << level;
    const std::size_t end = std::min(l.entries.size(), begin + (std::size_t{1} << level));
    const auto first = l.entries.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = l.entries.begin() + static_cast<std::ptrdiff_t>(end);
    const std::size_t lo =
        std::partition_point(first, last, [&](const Entry& e) { return !at_least_size(e.size); }) - l.entries.begin();
    const std::size_t hi =
        std::partition_point(first, last, [&](const Entry& e) { return below_size(e.size); }) - l.entries.begin();
    if (lo >= hi) return false;
    auto excluded = [&](std::uint32_t page) {
      return std::find(excluded_pages.begin(), excluded_pages.end(), page) != excluded_pages.end();
    };
    if (!excluded(l.entries[lo].page)) return true;
    const std::size_t second = l.next_page[lo];
    if (second >= hi) return false;
    if (!excluded(l.entries[second].page)) return true;
    // Both pages seen are excluded, so with at most two excluded pages
    // any third page is not.
    return excluded_pages.size() <= 2 && l.third_page[lo] < hi;
  }

  std::vector<float> ys_;  // ascending
  std::vector<Level> levels_;
};

}  // namespace morvath
