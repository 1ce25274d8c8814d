#include "markdown/document_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "markdown_items.h"

namespace morvath::markdown {
namespace {

using morvath::testing::md_item;

struct Maps {
  std::map<std::uint32_t, ColumnBounds> columns;
  std::map<std::uint32_t, float> chart_splits;
  PageRegionMap charts;
  std::map<std::uint32_t, float> gaps;
  std::set<std::uint32_t> tables;
  PageRegionMap images;

  DocumentLayoutInput input() const { return {columns, chart_splits, charts, gaps, tables, images}; }
};

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) {
    std::string text;
    for (const TextItem& i : line.items) text += (text.empty() ? "" : " ") + i.text;
    out.push_back(std::to_string(line.page) + ":" + text);
  }
  return out;
}

TEST(DocumentLines, EachItemInExactlyOneColumnRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Maps maps;
  maps.columns[1] = {{50, 300}, {300, 550}};
  const std::vector<TextItem> items = {
      md_item("left top", 60, 700, 100),      md_item("right top", 310, 690, 100),
      md_item("on the boundary", 299, 660, 100), md_item("just right", 302, 640, 100),
      md_item("far left", 10, 620, 30),        md_item("no position", nan, 600, 30),
  };
  const std::vector<std::string> got = texts(layout_document_lines(items, maps.input()));
  // Written once each, the two ranges interleaved by height; an item
  // outside every range goes to the nearest, a NaN x to the first.
  EXPECT_EQ(got, (std::vector<std::string>{"1:left top", "1:right top", "1:on the boundary", "1:just right",
                                            "1:far left", "1:no position"}));
}

TEST(DocumentLines, NearestRange) {
  const ColumnBounds ranges = {{50, 300}, {300, 550}};
  EXPECT_EQ(column_range_of(299.0f, ranges), 0u);
  EXPECT_EQ(column_range_of(300.0f, ranges), 1u);
  EXPECT_EQ(column_range_of(10.0f, ranges), 0u);
  EXPECT_EQ(column_range_of(600.0f, ranges), 1u);
  EXPECT_EQ(column_range_of(std::numeric_limits<float>::quiet_NaN(), ranges), 0u);
}

TEST(DocumentLines, ChartPageStripByStrip) {
  Maps maps;
  maps.chart_splits[1] = 300;
  maps.charts[1] = {{100, 300, 500, 400}};
  const std::vector<TextItem> items = {
      md_item("right above", 320, 600, 100),     md_item("left above", 60, 590, 100),
      md_item("inside the band", 60, 295, 100), md_item("chart label", 250, 350, 20),
      md_item("right below", 320, 200, 100),     md_item("left below", 60, 150, 100),
  };
  // Above the band in two columns, the band as one (in the page layout's
  // own order), then below in two columns.
  std::vector<std::string> got = texts(layout_document_lines(items, maps.input()));
  ASSERT_EQ(got.size(), 6u);
  std::sort(got.begin() + 2, got.begin() + 4);
  EXPECT_EQ(got, (std::vector<std::string>{"1:left above", "1:right above", "1:chart label", "1:inside the band",
                                           "1:left below", "1:right below"}));
}

TEST(DocumentLines, PagesInOrderWhateverTheirLayout) {
  Maps maps;
  maps.columns[1] = {{50, 300}, {300, 550}};
  maps.columns[3] = {{50, 300}, {300, 550}};
  const std::vector<TextItem> items = {md_item("three", 60, 700, 50, 3), md_item("two", 60, 700, 50, 2),
                                       md_item("one", 60, 700, 50, 1)};
  EXPECT_EQ(texts(layout_document_lines(items, maps.input())),
            (std::vector<std::string>{"1:one", "2:two", "3:three"}));
  // Without column geometry: one layout call, pages ascending.
  EXPECT_EQ(texts(layout_document_lines(items, Maps{}.input())),
            (std::vector<std::string>{"1:one", "2:two", "3:three"}));
}

TEST(DocumentLines, PagesSortedByPageHoldTheirItemsOnce) {
  // Three pages of two rows each, in page order: the lines' items are
  // stretches of one array, line after line and page after page, not a
  // second copy beside the input.
  std::vector<TextItem> items;
  for (std::uint32_t page = 1; page <= 3; ++page)
    for (int row = 0; row < 2; ++row)
      items.push_back(md_item(std::to_string(page) + "." + std::to_string(row), 60,
                              700 - 20.0f * static_cast<float>(row), 50, page));
  const std::vector<TextLine> lines = layout_document_lines(items, Maps{}.input());
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"1:1.0", "1:1.1", "2:2.0", "2:2.1", "3:3.0", "3:3.1"}));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ASSERT_TRUE(lines[k].items.is_slice()) << k;
    if (k > 0) {
      EXPECT_EQ(lines[k].items.data(), lines[k - 1].items.data() + lines[k - 1].items.size()) << k;
    }
  }
}

TEST(DocumentLines, PageNumbersSteerNoColumnChoice) {
  // Two columns of 15 lines under the top of page 1 and its number at the
  // foot: counted, the number stretches the page so far that the columns
  // seem to stand at different heights, and their rows are read across.
  std::vector<TextItem> items;
  for (int r = 0; r < 15; ++r) {
    const float y = 790 - 10.0f * static_cast<float>(r);
    items.push_back(md_item("Left " + std::to_string(r), 50, y, 200));
    items.push_back(md_item("Right " + std::to_string(r), 340, y, 200));
  }
  items.push_back(md_item("3", 300, 5, 5));
  items.push_back(md_item("Next page", 50, 700, 200, 2));
  // The one layout call of a plain document, the plain pages of one whose
  // other pages are split by ranges, and the sides of a page split beside
  // a chart (here all on the left).
  Maps plain, other_page_split, chart_split;
  other_page_split.columns[2] = {{50, 300}, {300, 550}};
  chart_split.chart_splits[1] = 600;
  for (const Maps* maps : {&plain, &other_page_split, &chart_split}) {
    const std::vector<std::string> got = texts(layout_document_lines(items, maps->input()));
    ASSERT_EQ(got.size(), 32u);
    EXPECT_EQ(got[0], "1:Left 0");
    EXPECT_EQ(got[14], "1:Left 14");
    EXPECT_EQ(got[15], "1:Right 0");
    EXPECT_EQ(got[30], "1:3");
  }
}

}  // namespace
}  // namespace morvath::markdown
