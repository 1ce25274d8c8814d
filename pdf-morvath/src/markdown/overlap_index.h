#pragma once
// Whether some line of a page lies within a baseline distance above or below
// a given baseline and overlaps a horizontal extent, answered in polylog
// time so a crafted page of many lines stays near-linear.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "extract/text_line.h"

namespace morvath::markdown {

class OverlapIndex {
 public:
  explicit OverlapIndex(std::span<const TextLine> lines);

  // A line L with L.y > y and L.y - y <= gap whose item extent overlaps
  // (left, right) strictly.
  bool any_above(std::uint32_t page, float y, float gap, float left, float right) const;
  // A line L with L.y < y and y - L.y <= gap, overlapping likewise.
  bool any_below(std::uint32_t page, float y, float gap, float left, float right) const;

 private:
  struct Extent {
    float y;
    float left;
    float right;
  };
  struct Node {
    std::vector<float> rights;          // ascending
    std::vector<float> min_left_after;  // min left over rights[i..]
  };
  struct Page {
    std::vector<Extent> by_y;  // ascending baseline
    std::size_t leaves = 0;
    std::vector<Node> nodes;
  };

  static void build(Page& page);
  static bool any_overlap(const Page& page, std::size_t lo, std::size_t hi, float left, float right);

  std::unordered_map<std::uint32_t, Page> pages_;
};

}  // namespace morvath::markdown
