#pragma once
// One line of text of a page, its items in reading order.

#include <cstdint>

#include "extract/line_items.h"

namespace morvath {

struct TextLine {
  // Never empty once built; left to right, or right to left for RTL lines.
  LineItems items;
  // Baseline of the item that opened the line; later items do not move it.
  float y = 0;
  std::uint32_t page = 0;
  // The page's word-gap ratio (0.1 when none was measured).
  float gap_ratio = 0;
};

}  // namespace morvath
