#pragma once
// A set of hidden row or column indexes kept as sorted disjoint intervals,
// so that wide hidden ranges cost nothing per index and every question is a
// binary search.

#include <cstdint>
#include <utility>
#include <vector>

namespace converter {

class HiddenIndexes {
 public:
  // Inclusive ranges in any order, overlapping or not; a range whose last
  // lies before its first hides nothing.
  explicit HiddenIndexes(std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges);

  bool hidden(std::uint32_t index) const;
  // The first index at or after `index` that is not hidden; nothing when the
  // run of hidden indexes reaches past the largest u32.
  bool first_visible_from(std::uint32_t index, std::uint32_t& out) const;
  // Visible indexes in [lo, hi] (0 when hi < lo).
  std::uint64_t visible_count(std::uint32_t lo, std::uint32_t hi) const;
  // The visible indexes of [lo, hi], ascending.
  std::vector<std::uint32_t> visible_list(std::uint32_t lo, std::uint32_t hi) const;

 private:
  std::uint64_t hidden_below(std::uint64_t end) const;  // hidden indexes < end

  std::vector<std::pair<std::uint32_t, std::uint32_t>> intervals_;  // disjoint, not adjacent, ascending
  std::vector<std::uint64_t> hidden_before_;                        // hidden count before each interval
};

}  // namespace converter
