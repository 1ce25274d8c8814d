// The page-level corrections around each page's interpretation: off-page
// content, letter spacing and word gaps, and underlines in ruled tables.
#include <gtest/gtest.h>

#include <string>

#include "extract/layout_items.h"
#include "extract/page_clip.h"
#include "extract/table_underlines.h"
#include "extract/word_gap.h"

namespace {

using morvath::PageContent;
using morvath::TextItem;

TextItem item(std::string text, float x, float y, float width = 20, float size = 10) {
  return morvath::testing::text_item(std::move(text), x, y, width, size);
}

PageContent off_page(int count, const std::string& word) {
  PageContent page;
  page.items.push_back(item("Inside", 100, 400));
  for (int i = 0; i < count; ++i) page.items.push_back(item(word, 100, 900 + 12.0f * i));
  page.rects.push_back({100, 1000, 50, 20, 1});
  page.rects.push_back({100, 100, 50, 20, 1});
  page.segments.push_back({0, 2000, 50, 2000, 1});
  return page;
}

TEST(PageClip, OffPageTextIsDroppedOnlyWhenPlainlyText) {
  const std::array<float, 4> letter = {0, 0, 612, 792};
  struct Case {
    const char* name;
    PageContent page;
    std::array<float, 4> box;
    bool clipped;
  } cases[] = {
      {"nine words outside", off_page(9, "words"), letter, false},
      {"ten words outside", off_page(10, "words"), letter, true},
      {"ten short pieces outside", off_page(10, "ab"), letter, false},
      {"a box under an inch", off_page(10, "words"), {0, 0, 60, 792}, false},
  };
  for (Case& c : cases) {
    const auto clipped = morvath::clip_to_page_box(c.page, c.box);
    EXPECT_EQ(clipped.has_value(), c.clipped) << c.name;
    if (c.clipped) {
      EXPECT_EQ(c.page.items.size(), 1u) << c.name;
      EXPECT_EQ(c.page.rects.size(), 1u) << c.name;
      EXPECT_TRUE(c.page.segments.empty()) << c.name;
    }
  }
  // Outside items that continue a line inside keep the page whole.
  PageContent page = off_page(10, "words");
  page.items.push_back(item("Line", 580, 700, 30));
  page.items.push_back(item("continues", 612, 701));  // starts 2 points after it, outside the box
  EXPECT_FALSE(morvath::clip_to_page_box(page, letter));
}

TEST(WordGap, LetterSpacedPagesAndRatios) {
  std::vector<TextItem> items;
  // Ten words drawn "w o r d", 6 points apart at size 10.
  for (int i = 0; i < 10; ++i) items.push_back(item("w o r d", 100.0f + 46 * i, 500, 40));
  std::map<std::uint32_t, float> ratios;
  morvath::remove_letter_spacing(items, 1, ratios);
  EXPECT_EQ(items[0].text, "word");
  ASSERT_TRUE(ratios.contains(1));
  EXPECT_FLOAT_EQ(ratios[1], 0.6f * 1.55f);

  // One character per item with gaps under 0.4 of the size: no entry.
  std::vector<TextItem> tight;
  for (int i = 0; i < 12; ++i) tight.push_back(item("x", 100.0f + 6 * i, 500, 5));
  std::map<std::uint32_t, float> none;
  morvath::remove_letter_spacing(tight, 1, none);
  EXPECT_TRUE(none.empty());

  EXPECT_TRUE(morvath::is_letter_spaced(item("a b c", 0, 0)));
  EXPECT_FALSE(morvath::is_letter_spaced(item("ab c", 0, 0)));
  EXPECT_TRUE(morvath::is_letter_spaced(item("a b", 0, 0)));
  EXPECT_FALSE(morvath::is_letter_spaced(item("a  b", 0, 0)));
  EXPECT_FLOAT_EQ(morvath::estimate_word_gap_ratio({item("a", 0, 0)}), morvath::no_word_gap_ratio);
}

TEST(TableUnderlines, ShortCellsLoseTheirFlags) {
  std::vector<TextItem> items = {item("a", 0, 0), item("b", 0, 0), item("c", 0, 0)};
  for (TextItem& i : items) i.is_underlined = i.is_strikethrough = true;
  morvath::DetectedTable cells;
  cells.cells = {{"Name", "Age"}, {"Ann", "4"}};
  cells.item_indices = {0, 1, 9};
  morvath::DetectedTable paragraphs;
  paragraphs.cells = {{std::string(150, 'x'), std::string(150, 'y')}};
  paragraphs.item_indices = {2};
  morvath::clear_table_underlines(items, {cells, paragraphs});
  EXPECT_FALSE(items[0].is_underlined || items[0].is_strikethrough);
  EXPECT_FALSE(items[1].is_underlined);
  EXPECT_TRUE(items[2].is_underlined && items[2].is_strikethrough);
}

}  // namespace
