// Crafted pages the layout must get through: very many items, and very many
// picture boxes beside them. Every item still lands in one line.
#include <gtest/gtest.h>

#include "extract/layout/figure_band.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "support/layout_pages.h"

namespace {

// Sums the item counts of all lines, so a test can check that the layout neither dropped nor
// doubled items; it compares counts only, not which items went where.
std::size_t placed(const std::vector<morvath::TextLine>& lines) {
  std::size_t n = 0;
  for (const auto& line : lines) n += line.items.size();
  return n;
}

TEST(LayoutCrafted, ProsePagesReadTitleThenColumns) {
  const auto items = morvath::testing::prose_pages(2, 40);
  const auto lines = morvath::layout_text_lines(items, {}, {}, {}, {}, false);
  // Each page gives 81 lines: the title, then 40 lines of the left column at x 50, then 40 of the
  // right at x 320, so index 40 ends the left column, 41 starts the right one and 81 is the first
  // line of page 2.
  ASSERT_EQ(lines.size(), 2u * 81);
  EXPECT_EQ(lines[0].items.front().text, "A Title Across the Page");
  EXPECT_EQ(lines[1].items.front().x, 50.0f);
  EXPECT_EQ(lines[40].items.front().x, 50.0f);
  EXPECT_EQ(lines[41].items.front().x, 320.0f);
  EXPECT_EQ(lines[81].page, 2u);
}

TEST(LayoutCrafted, MillionItemsOnOnePage) {
  auto items = morvath::testing::scattered_items(1000000);
  // The count is taken before the vector is moved into the layout, since a moved-from vector
  // cannot be counted.
  const std::size_t n = items.size();
  EXPECT_EQ(placed(morvath::layout_text_lines(std::move(items), {}, {}, {}, {}, false)), n);
}

TEST(LayoutCrafted, HundredThousandLinesOfTheirOwn) {
  auto items = morvath::testing::stacked_lines(100000);
  const std::size_t n = items.size();
  const auto lines = morvath::layout_text_lines(std::move(items), {}, {}, {}, {}, false);
  EXPECT_EQ(placed(lines), n);
  // Each stacked item makes a line of its own, so the line count must equal the item count as
  // well.
  EXPECT_EQ(lines.size(), n);
}

TEST(LayoutCrafted, HundredThousandLinesOnOneBaseline) {
  auto items = morvath::testing::one_baseline_lines(100000);
  const std::size_t n = items.size();
  // Only the size of what mark_running_items returns is checked here: one entry per item.
  EXPECT_EQ(morvath::mark_running_items(items, 100).size(), n);
  const auto lines = morvath::layout_text_lines(std::move(items), {}, {}, {}, {}, false);
  EXPECT_EQ(placed(lines), n);
}

TEST(LayoutCrafted, HundredThousandItemsAndPictureBoxes) {
  auto items = morvath::testing::scattered_items(100000);
  const std::size_t n = items.size();
  // All 100000 crafted boxes lie on page 1, the key of the regions map.
  const morvath::PageRegions boxes = {{1, morvath::testing::crafted_image_boxes(100000)}};
  EXPECT_EQ(placed(morvath::layout_text_lines(std::move(items), {}, {}, {}, boxes, false)), n);
  // The stacked-figures search on the boxes alone, with the columns that
  // the boxes suggest.
  const auto prose = morvath::testing::prose_pages(1, 40);
  // The prose vector is const and passed as it is, so its size still holds after the call for the
  // comparison.
  EXPECT_EQ(placed(morvath::layout_text_lines(prose, {}, {}, {}, boxes, false)), prose.size());
  (void)morvath::find_figure_band(prose, boxes.at(1), {{50, 290}, {290, 550}});
}

}  // namespace
