#include "pipeline/survey_layout.h"

#include <gtest/gtest.h>

#include "pipeline/fake_services.h"

namespace {

using morvath::DetectedTable;
using morvath::TextItem;
using morvath::testing::FakeServices;
using morvath::testing::text_item;

DetectedTable table(bool key_value) {
  DetectedTable t;
  t.is_key_value_list = key_value;
  return t;
}

TEST(SurveyLayout, KeyValueListsDoNotStopTheSearch) {
  const std::vector<TextItem> items = {text_item("a", 1), text_item("b", 2)};
  struct Case {
    const char* name;
    bool rect_kv, line_real, heuristic_real;
    std::vector<std::uint32_t> pages;
  } cases[] = {
      {"key-value list only", true, false, false, {}},
      {"key-value list, then a ruled table", true, true, false, {1, 2}},
      {"heuristic table", false, false, true, {1, 2}},
  };
  for (const Case& c : cases) {
    FakeServices services;
    services.rect_tables = [&](const auto&) {
      return c.rect_kv ? std::vector<DetectedTable>{table(true)} : std::vector<DetectedTable>{};
    };
    services.line_tables = [&](const auto&) {
      return c.line_real ? std::vector<DetectedTable>{table(false)} : std::vector<DetectedTable>{};
    };
    services.heuristic_tables = [&](const auto&) {
      return c.heuristic_real ? std::vector<DetectedTable>{table(false)} : std::vector<DetectedTable>{};
    };
    const auto survey = morvath::survey_layout(items, {}, {}, {}, services);
    EXPECT_EQ(survey.table_pages, c.pages) << c.name;
  }
}

TEST(SurveyLayout, ColumnsTakeItemsNearTheirEdges) {
  // Column 100..200; items at 98.5 (in), 201.9 (in) and 202 (out).
  const std::vector<TextItem> items = {text_item("in", 1, 98.5f), text_item("edge", 1, 201.9f),
                                       text_item("out", 1, 202.0f)};
  FakeServices services;
  services.column_split = [](const auto&) { return std::vector<morvath::ColumnRange>{{100, 200}, {300, 400}}; };
  std::vector<std::string> seen;
  services.rect_tables = [&](const std::vector<TextItem>& column) {
    for (const TextItem& i : column) seen.push_back(i.text);
    seen.push_back("|");
    return std::vector<DetectedTable>{};
  };
  morvath::survey_layout(items, {}, {}, {}, services);
  EXPECT_EQ(seen, (std::vector<std::string>{"in", "edge", "|", "|"}));
}

TEST(SurveyLayout, ChartItemsAndRunningItems) {
  // Page 1's only item lies in a chart region; page 2's running header is
  // gone from the column survey.
  const std::vector<TextItem> prepared = {text_item("chart label", 1, 10), text_item("header", 2, 10),
                                          text_item("body", 2, 10)};
  const std::vector<bool> running = {false, true, false};
  FakeServices services;
  services.chart_regions = {{1, {{0, 0, 50, 50}}}};
  std::map<std::uint32_t, std::size_t> bounds_input;
  services.column_bounds = [&](const std::vector<TextItem>& page) {
    if (!page.empty()) bounds_input[page.front().page] = page.size();
    return std::vector<morvath::ColumnRange>{{0, 1}, {2, 3}};
  };
  std::size_t detector_items = 99;
  services.rect_tables = [&](const std::vector<TextItem>& column) {
    if (detector_items == 99) detector_items = column.size();
    return std::vector<DetectedTable>{};
  };
  const auto survey = morvath::survey_layout(prepared, running, {}, {}, services);
  EXPECT_EQ(detector_items, 0u);  // page 1: its item is in the chart
  EXPECT_EQ(bounds_input, (std::map<std::uint32_t, std::size_t>{{2, 1}}));
  EXPECT_EQ(survey.multi_column_pages, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(survey.chart_regions.contains(1));
}

}  // namespace
