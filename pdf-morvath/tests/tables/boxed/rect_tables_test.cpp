#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tables/rect_pages.h"
#include "tables/boxed/band_lists.h"
#include "tables/boxed/box_geometry.h"
#include "tables/boxed/rect_regions.h"
#include "tables/boxed/rect_tables.h"

namespace morvath::tables {
namespace {

using morvath::testing::box;
using morvath::testing::boxed_grid;
using morvath::testing::word;

const CellRows kStations{{"Station", "Line", "Opened"},
                         {"Harbour Gate", "North", "1911"},
                         {"Mill Lane", "North", "1923"},
                         {"Quarry Road", "East", "1930"},
                         {"Saltmarsh", "East", "1948"}};

// Every item a table names appears in it once.
void expect_items_once(const DetectedTable& table) {
  const std::set<std::size_t> unique(table.item_indices.begin(), table.item_indices.end());
  EXPECT_EQ(unique.size(), table.item_indices.size());
}

TEST(RectTables, CellBoxGridsReadCellByCell) {
  struct Case {
    const char* what;
    testing::BoxedGrid page;
  };
  Case cases[] = {
      {"stroked cell boxes", boxed_grid(kStations, 100, 700, {100, 80, 80}, 20)},
      {"header cells filled and stroked (drawn twice)", boxed_grid(kStations, 100, 700, {100, 80, 80}, 20)},
      {"rectangles drawn from their top-right corner", boxed_grid(kStations, 100, 700, {100, 80, 80}, 20)},
  };
  for (std::size_t c = 0; c < 3; ++c) cases[1].page.rects.push_back(cases[1].page.rects[c]);
  for (PdfRect& r : cases[2].page.rects) {
    r.x += r.width;
    r.y += r.height;
    r.width = -r.width;
    r.height = -r.height;
  }
  for (const Case& c : cases) {
    const RectTableFindings found = detect_rect_tables(c.page.items, c.page.rects, 1);
    ASSERT_EQ(found.tables.size(), 1u) << c.what;
    EXPECT_TRUE(found.regions.empty());
    const DetectedTable& t = found.tables[0];
    EXPECT_EQ(t.cells, kStations) << c.what;
    EXPECT_EQ(t.column_positions, (std::vector<float>{150, 240, 320})) << c.what;
    EXPECT_EQ(t.row_positions, (std::vector<float>{690, 670, 650, 630, 610})) << c.what;
    EXPECT_EQ(t.item_indices.size(), c.page.items.size()) << c.what;
    expect_items_once(t);
  }
}

TEST(RectTables, TallBoxJoinsTheRowsItSpans) {
  testing::BoxedGrid page = boxed_grid(kStations, 100, 700, {100, 80, 80}, 20);
  // Column 1 of rows 2 to 4 is one box holding two lines.
  std::erase_if(page.rects, [](const PdfRect& r) { return r.x == 200 && r.y < 660; });
  page.rects.push_back(box(200, 600, 80, 60));
  std::erase_if(page.items, [](const TextItem& i) { return i.x == 204 && i.y < 660; });
  page.items.push_back(word("Shared", 204, 646));
  page.items.push_back(word("line", 204, 626));
  const RectTableFindings found = detect_rect_tables(page.items, page.rects, 1);
  ASSERT_EQ(found.tables.size(), 1u);
  const CellRows& cells = found.tables[0].cells;
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[2][1], "Shared line");
  EXPECT_EQ(cells[3][1], "");
  EXPECT_EQ(cells[4][1], "");
  EXPECT_EQ(cells[4][0], "Saltmarsh");
}

TEST(RectTables, ZebraRowBoxesTakeColumnsFromTheText) {
  std::vector<PdfRect> rects;
  std::vector<TextItem> items;
  const CellRows rows{{"Month", "Rain", "Sun"}, {"January", "78", "52"}, {"February", "61", "70"},
                      {"March", "55", "111"},   {"April", "48", "152"}, {"May", "52", "190"},
                      {"June", "57", "186"}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const float y = 700 - 20.0f * static_cast<float>(r + 1);
    rects.push_back(box(100, y, 300, 20));  // alternate tones, each row a box
    for (std::size_t c = 0; c < 3; ++c) items.push_back(word(rows[r][c], 104 + 100.0f * c, y + 6));
  }
  const RectTableFindings found = detect_rect_tables(items, rects, 1);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].cells, rows);
  expect_items_once(found.tables[0]);
}

TEST(RectTables, ImageItemsAreLeftOutAndIndicesStayTheCallers) {
  testing::BoxedGrid page = boxed_grid(kStations, 100, 700, {100, 80, 80}, 20);
  TextItem image = word("", 120, 690);
  image.kind = ItemKind::image();
  page.items.insert(page.items.begin(), image);
  page.items.insert(page.items.begin() + 5, image);
  const RectTableFindings found = detect_rect_tables(page.items, page.rects, 1);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].cells, kStations);
  for (const std::size_t i : found.tables[0].item_indices) {
    ASSERT_LT(i, page.items.size());
    EXPECT_FALSE(page.items[i].kind.is_image());
  }
  EXPECT_EQ(found.tables[0].item_indices.size(), page.items.size() - 2);
}

TEST(RectTables, PageBackgroundsAndFramesMakeNoTable) {
  // Prose in two columns.
  std::vector<TextItem> prose;
  for (int i = 0; i < 30; ++i) {
    prose.push_back(word("the quick brown fox jumps over", 72, 650 - 14.0f * i, 10, 220));
    prose.push_back(word("a lazy dog and runs to the hill", 320, 650 - 14.0f * i, 10, 220));
  }
  struct Case {
    const char* what;
    std::vector<PdfRect> rects;
  };
  std::vector<PdfRect> copies(19, box(0.00001f, 0, 612, 792));
  std::vector<PdfRect> bands{box(0, -0.1f, 612, 673.9f), box(0, 673.8f, 612, 10.8f), box(0, 684.6f, 612, 9.8f),
                             box(0, 694.4f, 612, 9.8f),  box(0, 704.2f, 612, 9.9f), box(0, 714.1f, 612, 9.8f),
                             box(0, 724, 612, 68)};
  bands.insert(bands.end(), bands.begin(), bands.end());
  const Case cases[] = {
      {"one page fill drawn 19 times", copies},
      {"page-wide header bands drawn twice", bands},
  };
  for (const Case& c : cases) {
    const RectTableFindings found = detect_rect_tables(prose, c.rects, 1);
    EXPECT_TRUE(found.tables.empty()) << c.what;
  }
  // The same bands behind the top of a two-column page, with two small
  // boxes beside the text: the bands are no cells, and the lines they
  // cross stay prose.
  std::vector<TextItem> page;
  for (int i = 0; i < 50; ++i) {
    page.push_back(word("0 1 0 0 the matrix of states", 72, 780 - 12.0f * i, 10, 220));
    page.push_back(word("sorted primarily according to", 320, 780 - 12.0f * i, 10, 220));
  }
  std::vector<PdfRect> with_boxes = bands;
  with_boxes.push_back(box(239.9f, 689.4f, 42.6f, 23.5f));
  with_boxes.push_back(box(536.0f, 205.9f, 42.6f, 23.5f));
  EXPECT_TRUE(detect_rect_tables(page, with_boxes, 1).tables.empty());
}

TEST(RectTables, BarChartGroupMakesNoTable) {
  std::vector<PdfRect> rects{box(95, 95, 250, 5)};  // the axis the bars stand on
  std::vector<TextItem> items;
  const float heights[] = {50, 80, 65, 120, 95, 140};
  const char* labels[] = {"North", "South", "East", "West", "Centre", "Coast"};
  for (int i = 0; i < 6; ++i) {
    rects.push_back(box(100 + 40.0f * i, 100, 20, heights[i]));
    items.push_back(word(labels[i], 98 + 40.0f * i, 85, 8));
    items.push_back(word(std::to_string(static_cast<int>(heights[i])), 102 + 40.0f * i, 104, 8));
  }
  const RectTableFindings found = detect_rect_tables(items, rects, 1);
  EXPECT_TRUE(found.tables.empty());
}

TEST(RectTables, FewBoxesGiveRegionsButNoTable) {
  std::vector<TextItem> items{word("Tool", 104, 756), word("Weight", 204, 756), word("Hammer", 104, 736)};
  struct Case {
    const char* what;
    std::vector<PdfRect> rects;
    std::size_t regions;
  };
  const Case cases[] = {
      {"a shaded header strip on a page fill",
       {box(0, 0, 595, 842), box(100, 750, 100, 18), box(200, 750, 100, 18), box(300, 750, 100, 18),
        box(400, 750, 100, 18)},
       0},
      {"a panel of two rows of boxes",
       {box(100, 600, 100, 100), box(200, 600, 100, 100), box(100, 500, 100, 100), box(200, 500, 100, 100)},
       1},
      {"five boxes under 5 points wide", std::vector<PdfRect>(5, box(100, 600, 4.9f, 100)), 0},
  };
  for (const Case& c : cases) {
    const RectTableFindings found = detect_rect_tables(items, c.rects, 1);
    EXPECT_TRUE(found.tables.empty()) << c.what;
    ASSERT_EQ(found.regions.size(), c.regions) << c.what;
    if (c.regions == 1) {
      EXPECT_TRUE(found.regions[0].rects.empty());
      EXPECT_EQ(found.regions[0].top, 700);
      EXPECT_EQ(found.regions[0].bottom, 500);
    }
  }
}

TEST(RectRegions, SideBySideFieldsMergeWhenClose) {
  auto field = [](float left) {
    std::vector<NormRect> boxes;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 6; ++c) boxes.push_back({left + 25.0f * c, 500 + 20.0f * r, 25, 20});
    return boxes;
  };
  struct Case {
    float gap;
    std::size_t regions;
  };
  for (const Case c : {Case{20, 0}, Case{60, 2}}) {
    std::vector<NormRect> boxes = field(100);
    const std::vector<NormRect> right = field(250 + c.gap);
    boxes.insert(boxes.end(), right.begin(), right.end());
    const std::vector<RectRegion> regions = collect_rect_regions({}, boxes, {});
    // Merged into one, a region survives only when made from a leftover group.
    EXPECT_EQ(regions.size(), c.regions) << c.gap;
  }
}

TEST(BandLists, StackedBarsAreOneColumnList) {
  const char* texts[] = {"Arrivals", "Departures", "Lost property", "Ticket office", "Waiting room"};
  std::vector<NormRect> bars;
  std::vector<TextItem> items;
  for (int i = 0; i < 5; ++i) {
    const float y = 680 - 24.0f * i;
    bars.push_back({100, y, 300, 20});
    items.push_back(word(texts[i], 110, y + 6));
  }
  const auto table = table_from_band_list(items, bars, 1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cells, (CellRows{{"Arrivals"}, {"Departures"}, {"Lost property"}, {"Ticket office"}, {"Waiting room"}}));
  EXPECT_EQ(table->column_positions, std::vector<float>{250});
  EXPECT_EQ(table->row_positions, (std::vector<float>{690, 666, 642, 618, 594}));

  // The same bars with a label box at the left of each give nothing.
  std::vector<NormRect> labelled = bars;
  for (int i = 0; i < 5; ++i) labelled.push_back({58, 680 - 24.0f * i, 40, 20});
  EXPECT_FALSE(table_from_band_list(items, labelled, 1));
  // Bars 30 points apart fail the stacking test.
  std::vector<NormRect> apart;
  std::vector<TextItem> apart_items;
  for (int i = 0; i < 5; ++i) {
    apart.push_back({100, 680 - 50.0f * i, 300, 20});
    apart_items.push_back(word(texts[i], 110, 686 - 50.0f * i));
  }
  EXPECT_FALSE(table_from_band_list(apart_items, apart, 1));
}

TEST(BandLists, ItemInTheOverlapOfTwoBarsIsWrittenOnce) {
  // Bars overlap by 4 points; "Gamma" lies where both reach.
  const std::vector<NormRect> bars{{100, 680, 300, 20}, {100, 664, 300, 20}, {100, 648, 300, 20}};
  const std::vector<TextItem> items{word("Alpha", 110, 690), word("Gamma", 110, 682), word("Beta", 110, 670),
                                    word("Delta", 110, 654)};
  const auto table = table_from_band_list(items, bars, 1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cells, (CellRows{{"Alpha Gamma"}, {"Beta"}, {"Delta"}}));
  expect_items_once(*table);
}

TEST(BandLists, BarsWithNanCoordinatesSortSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<NormRect> bars;
  std::vector<TextItem> items;
  for (int i = 0; i < 6; ++i) {
    bars.push_back({100, 680 - 24.0f * i, 300, 20});
    items.push_back(word("Row " + std::to_string(i), 110, 686 - 24.0f * i));
  }
  const auto clean = table_from_band_list(items, bars, 1);
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->cells.size(), 6u);
  // A bar at a NaN height sorts first by the total order and breaks the
  // stack: no list, whatever the sort met.
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
    std::vector<NormRect> with_nan = bars;
    with_nan.insert(with_nan.begin() + static_cast<std::ptrdiff_t>(at), NormRect{100, nan, 300, 20});
    EXPECT_FALSE(table_from_band_list(items, with_nan, 1)) << at;
  }
}

TEST(BandLists, RowTests) {
  struct Case {
    CellRows rows;
    std::size_t stop_rows, continuations, enumerated;
  };
  const Case cases[] = {
      {{{"Ends here,"}, {"Next row"}}, 0, 1, 0},
      {{{"Full stop."}, {"lower case"}}, 0, 0, 0},
      {{{"runs on"}, {"into place"}}, 2, 1, 0},
      {{{"1. First"}, {"(iv) Fourth"}, {"B) Letter"}, {"2024. Year"}, {"Z"}}, 0, 0, 3},
      {{{"The Mill"}, {"MILL OF THE"}, {"Shall't"}}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count_stop_word_rows(c.rows), c.stop_rows);
    EXPECT_EQ(count_continuation_pairs(c.rows), c.continuations);
    EXPECT_EQ(count_enumerated_rows(c.rows), c.enumerated);
  }
}

}  // namespace
}  // namespace morvath::tables
