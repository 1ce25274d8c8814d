#include "markdown/column_split.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_item;

// `per_side` items at each x, one baseline per row.
std::vector<TextItem> columns(std::vector<float> xs, int per_side, float width, const std::string& text = "word") {
  std::vector<TextItem> items;
  for (int r = 0; r < per_side; ++r)
    for (const float x : xs) items.push_back(md_item(text, x, 700.0f - 12.0f * static_cast<float>(r), width));
  return items;
}

TEST(ColumnSplit, FromLeftEdges) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    ColumnBounds expected;
  } cases[] = {
      {"40 prose items in two columns", columns({50, 320}, 20, 100), {{50.0f, 185.0f}, {185.0f, 320.0f}}},
      {"39 items are too few", [] {
         auto items = columns({50, 320}, 20, 100);
         items.pop_back();
         return items;
       }(),
       {}},
      {"wide items cross the gutter", columns({50, 320}, 20, 200), {}},
      {"five items on the left leave no candidate", [] {
         auto items = columns({320}, 40, 100);
         for (auto& i : columns({50}, 5, 100)) items.push_back(i);
         return items;
       }(),
       {}},
      {"three columns give two gutters", columns({50, 250, 450}, 20, 60), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_column_split(c.items), c.expected) << c.name;
}

TEST(ColumnSplit, LabelsWithNumbersAreNoColumns) {
  std::vector<TextItem> items;
  const char* values[] = {"3.3", "(12.5)", "1,024", "-7%", "$40"};
  for (int r = 0; r < 25; ++r) {
    const float y = 700.0f - 12.0f * static_cast<float>(r);
    items.push_back(md_item("Label", 50, y, 40));
    items.push_back(md_item(values[r % 5], 320, y, 30));
  }
  EXPECT_EQ(detect_column_split(items), ColumnBounds{});

  // The same values a row off the labels' baselines read as a column.
  for (auto& i : items)
    if (i.x == 320) i.y += 6.0f;
  EXPECT_EQ(detect_column_split(items).size(), 2u);
}

TEST(ColumnSplit, NumericItems) {
  const std::vector<TextItem> items = {md_item("120 mA", 0, 0, 10), md_item(" 3.3 ", 0, 0, 10),
                                       md_item("(12.5)", 0, 0, 10), md_item("\u20AC 40", 0, 0, 10),
                                       md_item("", 0, 0, 10),        md_item("a&b", 0, 0, 10)};
  std::vector<const TextItem*> refs;
  for (const auto& i : items) refs.push_back(&i);
  // "€ 40": 3 of 4 characters (the space is not one of them).
  EXPECT_EQ(count_numeric_items(refs), 3u);

  const std::vector<TextItem> left = {md_item("a", 0, 100, 10), md_item("b", 0, 200, 10)};
  const std::vector<TextItem> right = {md_item("1", 0, 104.9f, 10), md_item("2", 0, 205, 10),
                                       md_item("3", 0, 150, 10)};
  std::vector<const TextItem*> l, r;
  for (const auto& i : left) l.push_back(&i);
  for (const auto& i : right) r.push_back(&i);
  EXPECT_EQ(count_row_aligned_items(r, l, 5.0f), 1u);
}

// A ruled grid of cells across the split with short texts on both sides.
struct GridPage {
  std::vector<TextItem> items;
  std::vector<PdfRect> rects;
};

GridPage grid_page(bool prose_beside_grid) {
  GridPage page;
  page.items = columns({50, 320}, 20, 100, "prose words here");
  for (auto& i : page.items) i.y += prose_beside_grid ? 0.0f : 400.0f;
  // Four rows of three touching cells from x 100 to 400, y 300 to 380.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      page.rects.push_back({100.0f + 100.0f * static_cast<float>(c), 300.0f + 20.0f * static_cast<float>(r), 100,
                            20, 1});
      page.items.push_back(md_item("v" + std::to_string(r * 3 + c), 110.0f + 100.0f * static_cast<float>(c),
                                   305.0f + 20.0f * static_cast<float>(r), 20));
    }
  return page;
}

TEST(ColumnSplit, RuledGridAcrossTheSplit) {
  const ColumnBounds split = {{50, 185}, {185, 320}};
  // Most right-side text within the grid's height: the split goes.
  GridPage inside = grid_page(true);
  for (auto& i : inside.items)
    if (i.text == "prose words here") i.y = 300.0f + static_cast<float>(static_cast<int>(i.y) % 80);
  EXPECT_TRUE(split_crosses_rect_groups(split, inside.items, inside.rects));
  // Prose above the grid keeps it.
  const GridPage above = grid_page(false);
  EXPECT_FALSE(split_crosses_rect_groups(split, above.items, above.rects));
  // Fewer than six boxes never withdraw a split.
  GridPage few = inside;
  few.rects.resize(5);
  EXPECT_FALSE(split_crosses_rect_groups(split, few.items, few.rects));
}

// Two columns of small boxes: three rows of two groups of 32.
std::vector<PdfRect> box_grid(float size) {
  std::vector<PdfRect> rects;
  for (int g = 0; g < 6; ++g) {
    const float gx = g % 2 == 0 ? 50.0f : 350.0f;
    const float gy = 100.0f + 200.0f * static_cast<float>(g / 2);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c)
        rects.push_back({gx + (size + 1.0f) * static_cast<float>(c), gy + (size + 1.0f) * static_cast<float>(r), size,
                         size, 1});
  }
  return rects;
}

TEST(ColumnSplit, BoxGrid) {
  const std::vector<TextItem> items = {md_item("left", 50, 700, 20), md_item("right", 500, 700, 50)};
  // Groups 5-point boxes wide: 8 x 6 - 1 = 47 points; 4 x 6 - 1 = 23 high.
  const ColumnBounds found = detect_box_grid_split(items, box_grid(5.0f));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_FLOAT_EQ(found[0].first, 50.0f);
  EXPECT_FLOAT_EQ(found[0].second, (97.0f + 350.0f) * 0.5f);
  EXPECT_FLOAT_EQ(found[1].second, 550.0f);
  // 4.9-point boxes do not count, so there are fewer than 60.
  EXPECT_TRUE(detect_box_grid_split(items, box_grid(4.9f)).empty());
}

}  // namespace
}  // namespace morvath::markdown
