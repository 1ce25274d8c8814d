#include <gtest/gtest.h>

#include "extract/detected_table.h"
#include "extract/extraction_result.h"
#include "extract/region_box.h"
#include "extract/text_line.h"

namespace morvath {
namespace {

TEST(ItemKind, OnlyLinksCarryATarget) {
  const ItemKind link = ItemKind::link("https://example.org/");
  EXPECT_TRUE(link.is_link());
  EXPECT_EQ(link.uri(), "https://example.org/");
  EXPECT_NE(link, ItemKind::link("https://example.org/other"));
  EXPECT_EQ(ItemKind(), ItemKind::text());
  EXPECT_TRUE(ItemKind::image().is_image());
  EXPECT_TRUE(ItemKind::form_field().is_form_field());
  EXPECT_TRUE(ItemKind::image().uri().empty());

  TextItem item;
  item.kind = link;
  item.text = "here";
  const TextItem copy = item;  // cloning copies the text and the target
  EXPECT_EQ(copy.kind.uri(), "https://example.org/");
  EXPECT_EQ(copy.text, "here");
  EXPECT_FALSE(copy.mcid.has_value());

  // A copy owns its target: assigning over the source leaves it alone.
  ItemKind assigned = ItemKind::image();
  assigned = link;
  item.kind = ItemKind::text();
  EXPECT_EQ(assigned, link);
  EXPECT_EQ(copy.kind.uri(), "https://example.org/");
  EXPECT_EQ(ItemKind::link(""), ItemKind::link(std::string()));
  EXPECT_NE(ItemKind::link(""), ItemKind::text());
}

TEST(ItemKind, HoldsNoStringOfItsOwn) {
  // Documents hold millions of items and few links: a kind is a tag and a
  // pointer, not a string per item.
  EXPECT_LE(sizeof(ItemKind), 2 * sizeof(void*));
}

TEST(PageContent, EmptyHasNoContentAndNoFlags) {
  const PageContent page;
  EXPECT_TRUE(page.items.empty() && page.rects.empty() && page.segments.empty());
  EXPECT_FALSE(page.font_check_failed || page.rotated || page.has_invisible_text);
}

TEST(RegionBox, SwappedCornersNormalise) {
  // An image drawn mirrored: x1 left of x0, y1 below y0.
  const RegionBox box{100, 50, 40, 10};
  EXPECT_EQ(box.left(), 40);
  EXPECT_EQ(box.right(), 100);
  EXPECT_EQ(box.bottom(), 10);
  EXPECT_EQ(box.top(), 50);
  EXPECT_EQ(box.width(), 60);
  EXPECT_EQ(box.height(), 40);
  EXPECT_EQ(box.centre_x(), 70);
  EXPECT_EQ(box.centre_y(), 30);
}

TEST(DetectedTable, PositionIsFirstRowThenFirstColumnOrZero) {
  DetectedTable table;
  EXPECT_EQ(table_position(table), std::make_pair(0.0f, 0.0f));
  table.row_positions = {700, 680};
  EXPECT_EQ(table_position(table), std::make_pair(700.0f, 0.0f));
  table.column_positions = {72, 200};
  EXPECT_EQ(table_position(table), std::make_pair(700.0f, 72.0f));
}

}  // namespace
}  // namespace morvath
