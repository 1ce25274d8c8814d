#pragma once
// Text items placed by coordinates for the alignment-only table tests.

#include <string>
#include <vector>

#include "extract/text_item.h"

namespace morvath::testing {

inline TextItem word(std::string text, float x, float y, float size = 10.0f, float width = -1.0f) {
  TextItem item;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.font_size = size;
  item.height = size;
  item.width = width >= 0 ? width : static_cast<float>(item.text.size()) * size * 0.5f;
  item.page = 1;
  item.font = "F1";
  return item;
}

// Rows of cells, one item per cell, columns at `xs`, rows `pitch` apart
// from `top` down.
inline std::vector<TextItem> grid_items(const std::vector<std::vector<std::string>>& rows,
                                        const std::vector<float>& xs, float top, float pitch, float size = 10.0f) {
  std::vector<TextItem> items;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size() && c < xs.size(); ++c)
      if (!rows[r][c].empty())
        items.push_back(word(rows[r][c], xs[c], top - pitch * static_cast<float>(r), size));
  return items;
}

}  // namespace morvath::testing
