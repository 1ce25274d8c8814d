/*
 * Builds TextItem lists for running-item tests, placing words by a fixed width rule so their
 * extents are predictable. text_item fills one item, and add_words lays words along a baseline and
 * returns where the next word would start. The footer builder uses that return value to put the
 * page number before or after the footer text.
 */
#include "support/running_items_input.h"

#include <utility>

namespace morvath::testing {

TextItem text_item(std::string text, float x, float y, std::uint32_t page, float size, float width) {
  TextItem item;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.width = width;
  item.font_size = size;
  // Height is set equal to the font size.
  item.height = size;
  item.page = page;
  return item;
}

float add_words(std::vector<TextItem>& items, std::uint32_t page, float x, float y,
                std::initializer_list<std::string_view> words, float size) {
  for (std::string_view w : words) {
    items.push_back(text_item(std::string(w), x, y, page, size));
    // Advance is half an em per character plus a 0.3 em gap: "Chapter" at size 10 moves x by 35 +
    // 3 = 38.
    x += static_cast<float>(w.size()) * size * 0.5f + 0.3f * size;
  }
  return x;
}

std::vector<TextItem> crowded_baseline_items(std::size_t count, bool third_page_witness, float page1_size) {
  std::vector<TextItem> items;
  items.reserve(2 * count + 3);
  const float step1 = 30;
  for (std::size_t i = 0; i < count; ++i)
    items.push_back(text_item("2", static_cast<float>(i) * step1, 40, 1, page1_size));
  // Far to the right, so that every number above sits in the left quarter.
  items.push_back(text_item("Body", 4 * step1 * static_cast<float>(count) + 100, 400, 1));

  // Page 2's Body item lies far to the left, so the Chapter 3 pieces at x ≥ 0 fall in the right
  // quarter of the page's span.
  const float step2 = 80;
  items.push_back(text_item("Body", -3 * step2 * static_cast<float>(count) - 100, 400, 2));
  for (std::size_t i = 0; i < count; ++i) add_words(items, 2, static_cast<float>(i) * step2, 40, {"Chapter", "3"});

  if (third_page_witness) {
    items.push_back(text_item("4", 0, 40, 3));
    items.push_back(text_item("Body", 1000, 400, 3));
  }
  return items;
}

std::vector<TextItem> running_footer_pages(std::uint32_t pages) {
  std::vector<TextItem> items;
  // Seven items per page: the body line, five footer words and the number.
  items.reserve(std::size_t{pages} * 7);
  for (std::uint32_t page = 1; page <= pages; ++page) {
    items.push_back(text_item("Body text of the page", 50, 400, page, 10, 500));
    const std::string number = std::to_string(page % 10000);
    if (page % 2 == 0) {
      const float x = add_words(items, page, 60, 40, {number});
      add_words(items, page, x, 40, {"Annual", "report", "of", "the", "company"});
    } else {
      const float x = add_words(items, page, 400, 40, {"Annual", "report", "of", "the", "company"});
      add_words(items, page, x, 40, {number});
    }
  }
  return items;
}

}  // namespace morvath::testing
