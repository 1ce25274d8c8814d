#pragma once
// A page's segments bucketed in 64-point cells, so that the segments near a
// box are found without a pass over the whole page. A segment crossing very
// many cells is kept apart and tried for every box.

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "extract/page_content.h"

namespace morvath::tables {

struct SegmentBox {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
};

class SegmentGrid {
 public:
  SegmentGrid(std::span<const LineSegment> segments, std::uint32_t page);

  // Calls `visit` once for each segment of the page whose extent meets the
  // box (closed bounds; a NaN end never meets), until it returns false.
  void for_each_touching(const SegmentBox& box, const std::function<bool(std::size_t)>& visit) const;

 private:
  std::span<const LineSegment> segments_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> wide_;
  mutable std::vector<std::uint32_t> stamp_;
  mutable std::uint32_t query_ = 0;
};

bool segment_meets(const LineSegment& s, const SegmentBox& box);

}  // namespace morvath::tables
