#pragma once
// Groups of a page's boxes that touch or nearly touch (within 6 points),
// with bounded work on crafted pages: a 64-point spatial hash, very large
// boxes indexed apart (and, when the boxes would fill too many cells, every
// box spanning more than a few cells, on a coarse grid), groups that stop
// growing at 2000 members and a cap on the touch tests of every scan.

#include <cstddef>
#include <span>
#include <vector>

namespace morvath {

// A box with its lower-left corner and a size that is not negative.
struct NormRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// Groups of box indices (ascending within a group) with at least `min_size`
// members, ordered by the index of their union-find root.
std::vector<std::vector<std::size_t>> cluster_rects(std::span<const NormRect> boxes, std::size_t min_size);

}  // namespace morvath
