/*
 * Builds text items and picture boxes for layout tests from fixed positions and fixed-seed
 * generators, so the same arguments always give the same items. Every text item comes from item
 * with font F1 and a size and height of 10. The builders differ only in where the items sit and
 * how many there are.
 */
#include "support/layout_pages.h"

#include <algorithm>
#include <limits>
#include <string>

namespace morvath::testing {
namespace {

TextItem item(std::string text, float x, float y, float width, std::uint32_t page) {
  TextItem i;
  i.text = std::move(text);
  i.font = "F1";
  i.x = x;
  i.y = y;
  i.width = width;
  i.height = 10;
  i.font_size = 10;
  i.page = page;
  return i;
}

struct Generator {
  std::uint32_t seed = 12345;
  // This is a linear congruential step that wraps modulo 2^32, and each builder starts a fresh one
  // at 12345.
  std::uint32_t next() { return seed = seed * 1103515245u + 12345u; }
};

}  // namespace

std::vector<TextItem> prose_pages(std::uint32_t pages, int rows) {
  const char* words[] = {"the", "layout", "of", "a", "page", "reads", "columns", "in", "order", "and",
                         "lines", "with", "Markdown", "2024", "text", "from", "this"};
  Generator g;
  std::vector<TextItem> items;
  // Each page gets a title at y 760, then rows 12 apart from y 720 in columns at x 50 and 320.
  for (std::uint32_t p = 1; p <= pages; ++p) {
    items.push_back(item("A Title Across the Page", 150, 760, 300, p));
    for (int column = 0; column < 2; ++column) {
      for (int r = 0; r < rows; ++r) {
        float x = column == 0 ? 50.0f : 320.0f;
        const float y = 720 - 12.0f * static_cast<float>(r);
        // Three items a line, each a few words.
        for (int piece = 0; piece < 3; ++piece) {
          std::string text;
          const std::uint32_t count = 2 + g.next() % 3;
          for (std::uint32_t w = 0; w < count; ++w) {
            if (w) text += ' ';
            // The shift skips the low bits, which repeat in short cycles in this kind of
            // generator.
            text += words[(g.next() >> 8) % std::size(words)];
          }
          // Three pieces of at most 80 with 3-point gaps end by 50 + 80 + 3 + 80 + 3 + 80 = 296,
          // short of the right column at 320.
          const float width = std::min(static_cast<float>(text.size()) * 4.0f, 80.0f);  // a line fits its column
          items.push_back(item(std::move(text), x, y, width, p));
          x += width + 3;
        }
      }
    }
  }
  return items;
}

std::vector<TextItem> scattered_items(std::size_t count) {
  Generator g;
  std::vector<TextItem> items;
  items.reserve(count);
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f};
  for (std::size_t i = 0; i < count; ++i) {
    float x = static_cast<float>(g.next() % 6000) * 0.1f;
    float y = static_cast<float>(g.next() % 8000) * 0.1f;
    // Every 997th x and every 991st y cycle through NaN, infinity, minus infinity and 1e30, so
    // item 0 gets NaN in both.
    if (i % 997 == 0) x = odd[(i / 997) % 4];
    if (i % 991 == 0) y = odd[(i / 991) % 4];
    items.push_back(item(i % 3 ? "some words of text" : "Word", x, y, static_cast<float>(g.next() % 200), 1));
  }
  return items;
}

std::vector<TextItem> stacked_lines(std::size_t count) {
  std::vector<TextItem> items;
  items.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const float x = i % 2 ? 320.0f : 50.0f;
    // Baselines 3 apart are closer than the item height of 10, and the lines alternate between x
    // 50 and 320.
    items.push_back(item(i % 3 ? "words of a line of prose" : "Another line", x, 800 - 3.0f * static_cast<float>(i),
                         230, 1));
  }
  items.push_back(item("7", 300, 40, 5, 1));
  return items;
}

std::vector<TextItem> one_baseline_lines(std::size_t count) {
  std::vector<TextItem> items;
  items.reserve(count + 100);
  for (std::size_t i = 0; i < count; ++i)
    items.push_back(item("and more words of prose", 50 + 200.0f * static_cast<float>(i), 400, 120, 1));
  // Pages 2 to 100 each get one line and its number at y 40.
  for (std::uint32_t p = 2; p <= 100; ++p) {
    items.push_back(item("words of the page", 50, 40, 100, p));
    items.push_back(item(std::to_string(p), 300, 40, 10, p));
  }
  return items;
}

std::vector<RegionBox> crafted_image_boxes(std::size_t count) {
  Generator g;
  std::vector<RegionBox> boxes;
  boxes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float x = i % 2 ? 320.0f : 50.0f;
    // Indexes 0 and 1 of every four repeat the same two boxes, one per column, so half of all
    // boxes are copies.
    if (i % 4 < 2) {
      boxes.push_back({x, 300, x + 230, 500});  // equal boxes: never stacked
    } else {
      const float y = static_cast<float>(g.next() % 700);
      boxes.push_back({x, y, x + 230, y + 40 + static_cast<float>(g.next() % 100)});
    }
  }
  return boxes;
}

}  // namespace morvath::testing
