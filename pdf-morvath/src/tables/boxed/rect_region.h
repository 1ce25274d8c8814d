#pragma once
// An area of a page drawn as a dense field of boxes, reported by the
// rectangle detector for the tables built from box positions.

#include <vector>

#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

struct RectRegion {
  // Normalised: x the left edge, y the bottom edge, sizes not negative.
  std::vector<NormRect> rects;
  float top = 0;
  float bottom = 0;
  float left = 0;
  float right = 0;
};

}  // namespace morvath::tables
