#pragma once
// An axis-aligned box of a page: a chart region or an image box. Image boxes
// may have swapped corners (a mirrored drawing), so uses go through the
// normalising accessors.

#include <algorithm>
#include <cmath>

namespace morvath {

struct RegionBox {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  float left() const { return std::min(x0, x1); }
  float right() const { return std::max(x0, x1); }
  float bottom() const { return std::min(y0, y1); }
  float top() const { return std::max(y0, y1); }
  float width() const { return std::fabs(x1 - x0); }
  float height() const { return std::fabs(y1 - y0); }
  float centre_x() const { return (x0 + x1) * 0.5f; }
  float centre_y() const { return (y0 + y1) * 0.5f; }
};

// The subsystem that finds charts calls its boxes chart regions.
using ChartRegion = RegionBox;

}  // namespace morvath
