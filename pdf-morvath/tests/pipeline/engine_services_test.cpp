#include "pipeline/engine_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "markdown/chart_regions.h"
#include "tables/charts/chart_region_finder.h"
#include "tables/ruled/line_tables.h"
#include "tables/ruled_items.h"

namespace morvath {
namespace {

using testing::hrule;
using testing::vrule;
using testing::word_grid;

// The services answer as the detectors they stand for, shapes or none.
TEST(EngineServices, TableAndChartDetectorsAnswerAsTheDetectors) {
  const std::vector<std::vector<std::string>> cells{{"Name", "Qty"}, {"Apple", "3"}, {"Pear", "12"}, {"Plum", "7"}};
  const std::vector<TextItem> items = word_grid(cells, {55, 155}, {690, 666, 646, 626});
  std::vector<LineSegment> grid;
  for (const float y : {704.0f, 680.0f, 660.0f, 640.0f, 620.0f}) grid.push_back(hrule(y, 50, 250));
  for (const float x : {50.0f, 150.0f, 250.0f}) grid.push_back(vrule(x, 620, 704));
  const std::vector<PdfRect> bars{{60, 100, 20, 50, 1}, {100, 100, 20, 80, 1}, {140, 100, 20, 30, 1},
                                  {180, 100, 20, 90, 1}, {220, 100, 20, 60, 1}, {260, 100, 20, 40, 1}};
  EngineServices services(EngineLimits{});
  for (const auto& segments : {grid, std::vector<LineSegment>{}}) {
    const auto expected = tables::detect_line_tables(items, segments, 1, true, true);
    const auto found = services.detect_line_tables(items, segments, 1, true, true);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t t = 0; t < found.size(); ++t) EXPECT_EQ(found[t].cells, expected[t].cells);
  }
  EXPECT_FALSE(services.detect_line_tables(items, grid, 1, true, true).empty());
  const std::map<std::uint32_t, std::vector<TextItem>> by_page{{1, items}};
  for (const auto& rects : {bars, std::vector<PdfRect>{}}) {
    for (const auto& segments : {grid, std::vector<LineSegment>{}}) {
      const auto expected =
          tables::find_document_chart_regions(by_page, rects, segments, markdown::items_outside_chart_regions);
      const auto found = services.find_chart_regions(by_page, rects, segments);
      ASSERT_EQ(found.size(), expected.size());
      for (const auto& [page, regions] : expected) EXPECT_EQ(found.at(page).size(), regions.size());
    }
  }
}

}  // namespace
}  // namespace morvath
