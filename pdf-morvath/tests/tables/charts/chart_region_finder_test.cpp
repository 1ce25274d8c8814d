#include "tables/charts/chart_region_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/chart_regions.h"
#include "tables/ruled_items.h"

namespace morvath::tables {
namespace {

using testing::hrule;
using testing::vrule;
using testing::word;

std::vector<TextItem> prose(bool two_columns, std::uint32_t page = 1) {
  std::vector<TextItem> items;
  for (int i = 0; i < 12; ++i) {
    const float y = 700 - 14.0f * static_cast<float>(i);
    items.push_back(word("lorem ipsum dolor sit amet", 50, y, page));
    if (two_columns) items.push_back(word("consectetur adipiscing elit sed do", 320, y, page));
  }
  return items;
}

struct Grid {
  int verticals = 30;
  std::vector<float> horizontals{300, 350, 400};
  float bottom = 300;
  float top = 400;
};

std::vector<LineSegment> grid_segments(const Grid& g, std::uint32_t page = 1) {
  std::vector<LineSegment> out;
  for (int i = 0; i < g.verticals; ++i) out.push_back(vrule(100 + 10.0f * static_cast<float>(i), g.bottom, g.top, page));
  const float right = 100 + 10.0f * static_cast<float>(g.verticals - 1);
  for (const float y : g.horizontals) out.push_back(hrule(y, 100, right, page));
  return out;
}

std::vector<ChartRegion> regions_of(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                    const std::vector<LineSegment>& segments) {
  return find_chart_regions(1, items, rects, segments, markdown::items_outside_chart_regions);
}

bool same(const ChartRegion& a, const ChartRegion& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(ChartRegions, DenseAxisRulings) {
  struct Case {
    const char* name;
    bool two_columns;
    Grid grid;
    std::vector<PdfRect> rects;
    std::vector<ChartRegion> expected;
  };
  const Case cases[] = {
      {"two columns: grown by 20", true, {}, {}, {{80, 280, 410, 420}}},
      {"one column", false, {}, {}, {}},
      {"26 rules", true, {26}, {}, {}},
      {"two crossing rules", true, {30, {300, 400}}, {}, {}},
      {"crossing rules within 3", true, {30, {300, 301, 302}}, {}, {}},
      {"framed", true, {}, {{90, 290, 320, 120, 1}}, {{90, 290, 410, 410}}},
      {"framed from the other corner", true, {}, {{410, 410, -320, -120, 1}}, {{90, 290, 410, 410}}},
      {"page background is no frame", true, {}, {{0, 0, 612, 792, 1}}, {{80, 280, 410, 420}}},
  };
  for (const Case& c : cases) {
    const auto regions = regions_of(prose(c.two_columns), c.rects, grid_segments(c.grid));
    ASSERT_EQ(regions.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < regions.size(); ++i)
      EXPECT_TRUE(same(regions[i], c.expected[i]))
          << c.name << ": " << regions[i].x0 << " " << regions[i].y0 << " " << regions[i].x1 << " " << regions[i].y1;
  }
}

TEST(ChartRegions, FarOffExtentsDoNotOverflowTheBucketKeys) {
  // Extents beyond the 32-bit key range saturate; their neighbours are
  // still looked up without overflow, and the rules still form a region.
  for (const float base : {4e10f, -4e10f}) {
    Grid g;
    g.bottom = base;
    g.top = base + 8192;
    g.horizontals = {base, base + 4096, base + 8192};
    const auto regions = regions_of(prose(true), {}, grid_segments(g));
    ASSERT_EQ(regions.size(), 1u) << base;
    EXPECT_EQ(regions[0].x0, 80);
    EXPECT_EQ(regions[0].x1, 410);
  }
}

TEST(ChartRegions, DocumentMapHasPagesWithRegionsOnly) {
  std::map<std::uint32_t, std::vector<TextItem>> by_page{{1, prose(true, 1)}, {3, prose(false, 3)}};
  std::vector<LineSegment> segments = grid_segments({}, 1);
  for (const LineSegment& s : grid_segments({}, 2)) segments.push_back(s);
  for (const LineSegment& s : grid_segments({}, 3)) segments.push_back(s);
  const auto map = find_document_chart_regions(by_page, {}, segments, markdown::items_outside_chart_regions);
  ASSERT_EQ(map.size(), 1u);
  ASSERT_TRUE(map.contains(1));
  EXPECT_EQ(map.at(1).size(), 1u);
}

}  // namespace
}  // namespace morvath::tables
