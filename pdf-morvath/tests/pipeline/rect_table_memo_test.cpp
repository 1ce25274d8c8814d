#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pipeline/rect_table_memo.h"
#include "tables/rect_pages.h"
#include "tables/boxed/rect_tables.h"

namespace {

using morvath::PdfRect;
using morvath::RectTableMemo;
using morvath::TextItem;
using morvath::tables::RectTableFindings;
using morvath::testing::boxed_grid;

void expect_same_findings(const RectTableFindings& a, const RectTableFindings& b) {
  ASSERT_EQ(a.tables.size(), b.tables.size());
  for (std::size_t t = 0; t < a.tables.size(); ++t) {
    EXPECT_EQ(a.tables[t].cells, b.tables[t].cells);
    EXPECT_EQ(a.tables[t].item_indices, b.tables[t].item_indices);
    EXPECT_EQ(a.tables[t].column_positions, b.tables[t].column_positions);
    EXPECT_EQ(a.tables[t].row_positions, b.tables[t].row_positions);
  }
  EXPECT_EQ(a.regions.size(), b.regions.size());
}

// Each input asked twice: the second answer is the kept one and equals a
// fresh detection; an input differing in any way is detected afresh.
TEST(RectTableMemo, AnswersAsTheDetectorForEveryInput) {
  const auto grid = boxed_grid({{"Name", "Size"}, {"alpha", "12"}, {"beta", "34"}, {"gamma", "56"}}, 72, 700,
                               {120, 80}, 20);
  auto moved = grid;
  moved.items[3].x += 40;
  auto fewer_rects = grid;
  fewer_rects.rects.pop_back();
  RectTableMemo memo;
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    std::vector<PdfRect> rects;
    std::uint32_t page;
  } cases[] = {
      {"grid", grid.items, grid.rects, 1},
      {"same grid, another page", grid.items, grid.rects, 2},
      {"an item moved", moved.items, moved.rects, 1},
      {"a box less", fewer_rects.items, fewer_rects.rects, 1},
      {"no boxes", grid.items, {}, 1},
  };
  const RectTableFindings first = morvath::tables::detect_rect_tables(grid.items, grid.rects, 1);
  ASSERT_FALSE(first.tables.empty());
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const RectTableFindings expected = morvath::tables::detect_rect_tables(c.items, c.rects, c.page);
      expect_same_findings(memo.detect(c.items, c.rects, c.page), expected);
    }
  }
  // Nothing is found without boxes, even after a page's grid was kept.
  const RectTableFindings& none = memo.detect(grid.items, {}, 1);
  EXPECT_TRUE(none.tables.empty());
  EXPECT_TRUE(none.regions.empty());
  expect_same_findings(memo.detect(grid.items, grid.rects, 1), first);
}

// Items equal only when every field is, floats to the bit.
TEST(RectTableMemo, ItemsDifferingInAnyFieldAreNotTheSame) {
  TextItem base;
  base.text = "cell";
  base.x = 10;
  base.y = 20;
  base.width = 30;
  base.height = 9;
  base.font_size = 9;
  base.page = 1;
  const std::function<void(TextItem&)> changes[] = {
      [](TextItem& i) { i.text = "cell "; },
      [](TextItem& i) { i.mcid = 3; },
      [](TextItem& i) { i.font = "F2"; },
      [](TextItem& i) { i.kind = morvath::ItemKind::link("https://example.org/"); },
      [](TextItem& i) { i.x = std::nextafter(i.x, 100.0f); },
      [](TextItem& i) { i.y = -0.0f; },
      [](TextItem& i) { i.width = 0; },
      [](TextItem& i) { i.height = 10; },
      [](TextItem& i) { i.font_size = 10; },
      [](TextItem& i) { i.page = 2; },
      [](TextItem& i) { i.is_bold = true; },
      [](TextItem& i) { i.is_italic = true; },
      [](TextItem& i) { i.is_underlined = true; },
      [](TextItem& i) { i.is_strikethrough = true; },
  };
  EXPECT_TRUE(morvath::same_item(base, base));
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    TextItem other = base;
    changes[k](other);
    EXPECT_FALSE(morvath::same_item(base, other)) << k;
  }
  TextItem zero = base;
  zero.y = 0.0f;
  TextItem negative_zero = base;
  negative_zero.y = -0.0f;
  EXPECT_FALSE(morvath::same_item(zero, negative_zero));
}

}  // namespace
