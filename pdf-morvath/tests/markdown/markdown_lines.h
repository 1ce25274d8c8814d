#pragma once
// Lines for the Markdown tests, built in code: one item per line unless
// told otherwise, widths from a fixed advance per character.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::testing {

struct ItemStyle {
  float size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  const char* font = "Body";
};

inline TextItem md_item(std::string text, float x, float y, ItemStyle style = {}, std::uint32_t page = 1) {
  TextItem item;
  item.width = static_cast<float>(text.size()) * style.size * 0.5f;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.font_size = style.size;
  item.height = style.size;
  item.page = page;
  item.font = style.font;
  item.is_bold = style.bold;
  item.is_italic = style.italic;
  item.is_underlined = style.underline;
  item.is_strikethrough = style.strike;
  return item;
}

inline TextLine md_line(std::vector<TextItem> items, float gap_ratio = 0.1f) {
  TextLine line;
  line.y = items.empty() ? 0 : items.front().y;
  line.page = items.empty() ? 1 : items.front().page;
  line.items = std::move(items);
  line.gap_ratio = gap_ratio;
  return line;
}

// One line of one item.
inline TextLine md_text_line(std::string text, float y, ItemStyle style = {}, std::uint32_t page = 1, float x = 72) {
  return md_line({md_item(std::move(text), x, y, style, page)});
}

// Items placed left to right with one space's gap, as words of a line.
inline TextLine md_words_line(const std::vector<std::pair<std::string, ItemStyle>>& words, float y,
                              std::uint32_t page = 1, float x = 72) {
  std::vector<TextItem> items;
  for (const auto& [text, style] : words) {
    items.push_back(md_item(text, x, y, style, page));
    x += items.back().width + style.size * 0.5f;
  }
  return md_line(std::move(items));
}

}  // namespace morvath::testing
