#pragma once
// Boxes and the text on them, placed by coordinates, for the box-table
// tests and benchmarks.

#include <string>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"
#include "tables/heuristic_items.h"

namespace morvath::testing {

inline PdfRect box(float x, float y, float width, float height, std::uint32_t page = 1) {
  return PdfRect{x, y, width, height, page};
}

struct BoxedGrid {
  std::vector<PdfRect> rects;
  std::vector<TextItem> items;
};

// One box per cell, columns of the given widths from `left`, rows
// `row_height` high from `top` down, and each cell's text 4 points in from
// its left edge, 6 above its bottom.
inline BoxedGrid boxed_grid(const std::vector<std::vector<std::string>>& rows, float left, float top,
                            const std::vector<float>& widths, float row_height) {
  BoxedGrid grid;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float x = left;
    const float y = top - row_height * static_cast<float>(r + 1);
    for (std::size_t c = 0; c < widths.size(); ++c) {
      grid.rects.push_back(box(x, y, widths[c], row_height));
      if (c < rows[r].size() && !rows[r][c].empty()) grid.items.push_back(word(rows[r][c], x + 4, y + 6));
      x += widths[c];
    }
  }
  return grid;
}

}  // namespace morvath::testing
