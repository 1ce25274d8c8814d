#pragma once
// Small box helpers shared by the box-table builders.

#include <cmath>
#include <span>
#include <vector>

#include "extract/page_content.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

// The box a rectangle covers, whichever corner it was drawn from.
inline NormRect normalise_rect(const PdfRect& r) {
  NormRect n{r.x, r.y, r.width, r.height};
  if (r.width < 0) n.x = r.x + r.width;
  if (r.height < 0) n.y = r.y + r.height;
  n.width = std::fabs(r.width);
  n.height = std::fabs(r.height);
  return n;
}

inline float box_right(const NormRect& b) { return b.x + b.width; }
inline float box_top(const NormRect& b) { return b.y + b.height; }

// Bounds with NaN ignored; all 0 without boxes (or only NaN).
struct BoxBounds {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  bool any = false;
};

inline BoxBounds box_bounds(std::span<const NormRect> boxes) {
  BoxBounds b;
  bool l = false, r = false, d = false, t = false;
  auto take_min = [](float& acc, bool& seen, float v) {
    if (std::isnan(v)) return;
    if (!seen || v < acc) acc = v;
    seen = true;
  };
  auto take_max = [](float& acc, bool& seen, float v) {
    if (std::isnan(v)) return;
    if (!seen || v > acc) acc = v;
    seen = true;
  };
  for (const NormRect& box : boxes) {
    take_min(b.left, l, box.x);
    take_max(b.right, r, box_right(box));
    take_min(b.bottom, d, box.y);
    take_max(b.top, t, box_top(box));
  }
  b.any = !boxes.empty();
  return b;
}

// Edges of boxes as a flat list: x and right, or y and top, in box order.
inline std::vector<float> horizontal_lines(std::span<const NormRect> boxes) {
  std::vector<float> v;
  v.reserve(boxes.size() * 2);
  for (const NormRect& b : boxes) {
    v.push_back(b.y);
    v.push_back(box_top(b));
  }
  return v;
}

}  // namespace morvath::tables
