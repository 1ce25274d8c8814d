#pragma once
// What interpreting one page yields: its items, boxes and stroked segments.

#include <cstdint>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

// A box drawn by the content. Width and height are scaled by the matrix's
// a and d only and keep their sign: a mirrored drawing gives a negative size.
struct PdfRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  std::uint32_t page = 0;
};

// One straight stroked segment, in drawing direction (not normalised).
struct LineSegment {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  std::uint32_t page = 0;
};

struct PageContent {
  std::vector<TextItem> items;
  std::vector<PdfRect> rects;
  std::vector<LineSegment> segments;
  // A font failed the ToUnicode check of the page's font preparation.
  bool font_check_failed = false;
  // Vertical text was turned by 90 degrees to read horizontally.
  bool rotated = false;
  // Non-empty invisible text was skipped because it was not asked for.
  bool has_invisible_text = false;
};

}  // namespace morvath
