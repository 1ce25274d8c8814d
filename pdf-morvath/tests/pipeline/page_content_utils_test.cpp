#include "pipeline/page_content_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pipeline/fake_services.h"
#include "pipeline/page_labels.h"

namespace {

using morvath::PdfRect;
using morvath::TextItem;
using morvath::testing::FakeServices;
using morvath::testing::text_item;

TEST(RectsInColumn, OverlapAndWidthRules) {
  struct Case {
    const char* name;
    PdfRect rect;
    bool selected;
  } cases[] = {
      {"narrow, sticking out left", {90, 0, 60, 10, 1}, true},
      {"wider than the column, overlap under 0.7 of it", {0, 0, 400, 10, 1}, false},
      {"wide, overlap under 0.7 of its width", {120, 0, 300, 10, 1}, false},
      {"touching the right edge", {300, 0, 100, 10, 1}, false},
      {"negative width spanning 150 to 250", {250, 0, -100, 10, 1}, true},
      {"another page", {150, 0, 10, 10, 2}, false},
  };
  for (const Case& c : cases) {
    const auto got = morvath::rects_in_column({c.rect}, 1, 100, 300);
    EXPECT_EQ(got.size(), c.selected ? 1u : 0u) << c.name;
  }
  // A bound that is not a number is left out of its min or max; the
  // rectangle then only has to lie mostly in the overlap.
  EXPECT_EQ(morvath::rects_in_column({{150, 0, 10, 10, 1}}, 1, NAN, 300).size(), 1u);
  EXPECT_EQ(morvath::rects_in_column({{150, 0, 10, 10, 1}}, 1, 100, NAN).size(), 1u);
}

TEST(StripPageNumberItems, FlagsItemsAndNamesTheirPages) {
  FakeServices services;
  services.running = [](const TextItem& i) { return i.text == "7"; };
  const auto out = morvath::strip_page_number_items(
      {text_item("Body", 1), text_item("7", 2), text_item("More", 2), text_item("7", 3)}, 3, services);
  EXPECT_EQ(out.pages, (std::set<std::uint32_t>{2, 3}));
  EXPECT_EQ(out.removed, (std::vector<bool>{false, true, false, true}));

  services.running = [](const TextItem&) { return false; };
  const auto none = morvath::strip_page_number_items({text_item("a", 1), text_item("b", 1)}, 1, services);
  EXPECT_TRUE(none.pages.empty());
  EXPECT_EQ(none.removed, (std::vector<bool>{false, false}));
}

TEST(PageLabels, AddAndMergeKeepEachTextOncePerPage) {
  morvath::PageLabels target;
  morvath::add_page_label(target, 3, "scanned");
  morvath::add_page_label(target, 3, "scanned");
  EXPECT_EQ(target[3], (std::vector<std::string>{"scanned"}));
  morvath::merge_page_labels(target, {{3, {"scanned", "suspected_garbled_text"}}, {5, {"no_text"}}});
  EXPECT_EQ(target[3], (std::vector<std::string>{"scanned", "suspected_garbled_text"}));
  EXPECT_EQ(target[5], (std::vector<std::string>{"no_text"}));
}

TEST(ChartRegionsByPage, OnlyPagesWithTextOrFieldsAreAsked) {
  FakeServices services;
  services.chart_regions = {{1, {{0, 0, 50, 50}}}, {2, {{0, 0, 50, 50}}}};
  TextItem image = text_item("", 2);
  image.kind = morvath::ItemKind::image();
  TextItem field = text_item("", 3);
  field.kind = morvath::ItemKind::form_field();
  const auto regions = morvath::chart_regions_by_page({text_item("x", 1), image, field}, {}, {}, services);
  EXPECT_TRUE(regions.contains(1));
  EXPECT_FALSE(regions.contains(2));  // an image only: no group for page 2
}

// The finder is asked one page at a time with that page's shapes: the
// document's items are never copied all at once.
TEST(ChartRegionsByPage, OnePageAtATime) {
  struct Recording : FakeServices {
    std::vector<std::vector<std::uint32_t>> calls;
    morvath::ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> groups,
                                             const std::vector<morvath::PdfRect>& rects,
                                             const std::vector<morvath::LineSegment>& segments) override {
      std::vector<std::uint32_t> seen;
      for (const auto& [page, items] : groups) seen.push_back(page);
      for (const auto& r : rects) seen.push_back(100 + r.page);
      for (const auto& s : segments) seen.push_back(200 + s.page);
      calls.push_back(seen);
      return FakeServices::find_chart_regions(std::move(groups), rects, segments);
    }
  } services;
  services.chart_regions = {{1, {{0, 0, 50, 50}}}, {3, {{0, 0, 50, 50}}}};
  morvath::LineSegment segment{};
  segment.page = 3;
  const auto regions = morvath::chart_regions_by_page({text_item("x", 1), text_item("y", 3), text_item("z", 1)},
                                                      {{0, 0, 10, 10, 3}, {0, 0, 10, 10, 2}}, {segment}, services);
  EXPECT_EQ(services.calls, (std::vector<std::vector<std::uint32_t>>{{1}, {3, 103, 203}}));
  EXPECT_EQ(regions.size(), 2u);
}

}  // namespace
