/*
 * Builds TextItem and TextLine values for the Markdown assembly's tests with fixed defaults:
 * md_item fills one item in font F1 whose height equals its font size, and md_line wraps one
 * 200-point-wide such item into a line.
 */
#pragma once
// Items and lines for the Markdown assembly's tests, built in code.

#include <cstdint>
#include <string>
#include <vector>

#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::testing {

inline TextItem md_item(std::string text, float x, float y, float width, std::uint32_t page = 1,
                        float size = 10.0f) {
  TextItem i;
  i.text = std::move(text);
  i.font = "F1";
  i.x = x;
  i.y = y;
  i.width = width;
  i.height = size;
  i.font_size = size;
  i.page = page;
  return i;
}

inline TextLine md_line(std::string text, float y, std::uint32_t page, float x = 50.0f) {
  TextLine line;
  line.items.push_back(md_item(std::move(text), x, y, 200.0f, page));
  // The line's y and page match its only item's, and its gap_ratio is fixed at 0.1.
  line.y = y;
  line.page = page;
  line.gap_ratio = 0.1f;
  return line;
}

}  // namespace morvath::testing
