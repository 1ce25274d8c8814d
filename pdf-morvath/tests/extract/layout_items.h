/*
 * Builds text items and flattens grouped lines into strings for the layout tests: text_item makes
 * one item from its text, position, width, size and page, and line_texts turns each line into its
 * items' texts joined by '|'.
 */
#pragma once
// Items for the layout tests, built in code.

#include <cstdint>
#include <string>
#include <vector>

#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::testing {

// Height is set to the font size and every item uses font "F1".
inline TextItem text_item(std::string text, float x, float y, float width, float size = 10,
                          std::uint32_t page = 1) {
  TextItem i;
  i.text = std::move(text);
  i.x = x;
  i.y = y;
  i.width = width;
  i.font_size = size;
  i.height = size;
  i.page = page;
  i.font = "F1";
  return i;
}

inline std::vector<std::string> line_texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) {
    std::string s;
    for (const TextItem& item : line.items) {
      // The separator goes only between items, so a one-item line reads as its bare text, for
      // example "a", and two items as "a|b".
      if (!s.empty()) s += '|';
      s += item.text;
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace morvath::testing
