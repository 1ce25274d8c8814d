#pragma once
// A straight piece of a stroked path with the stroke's width, both in page
// space. The rule passes tell thin rules from borders by the width.

#include <cstdint>

namespace morvath {

struct StrokedSegment {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  float width = 0;
  std::uint32_t page = 0;
};

}  // namespace morvath
