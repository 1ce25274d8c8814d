#pragma once
// Items and segments for the ruling-line tests: words on baselines, rules
// and frames drawn as segments.

#include <cstdint>
#include <string>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"

namespace morvath::testing {

// A word of 10-point text on page 1, 5.5 points wide per character.
inline TextItem word(const std::string& text, float x, float y, std::uint32_t page = 1) {
  TextItem item;
  item.text = text;
  item.x = x;
  item.y = y;
  item.width = 5.5f * static_cast<float>(text.size());
  item.height = 10;
  item.font_size = 10;
  item.page = page;
  return item;
}

inline LineSegment hrule(float y, float x1, float x2, std::uint32_t page = 1) { return {x1, y, x2, y, page}; }
inline LineSegment vrule(float x, float y1, float y2, std::uint32_t page = 1) { return {x, y1, x, y2, page}; }

// Rows of words: cells[r][c] at (xs[c], ys[r]); empty strings are skipped.
inline std::vector<TextItem> word_grid(const std::vector<std::vector<std::string>>& cells, const std::vector<float>& xs,
                                       const std::vector<float>& ys) {
  std::vector<TextItem> items;
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      if (!cells[r][c].empty()) items.push_back(word(cells[r][c], xs[c], ys[r]));
  return items;
}

}  // namespace morvath::testing
