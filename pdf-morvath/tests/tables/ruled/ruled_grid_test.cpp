#include "tables/ruled/ruled_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/ruled_items.h"
#include "tables/ruled/rule_only_tables.h"

namespace morvath::tables {
namespace {

using testing::hrule;
using testing::vrule;
using testing::word;
using Cells = std::vector<std::vector<std::string>>;

std::vector<RuledGrid> grids_of(const std::vector<TextItem>& items, const std::vector<LineSegment>& segments) {
  const Rulings r = classify_ruling_segments(segments, 1);
  return build_ruled_grid(PageTextIndex(items, 1), r.horizontal, r.vertical, segments);
}

// Three rules around a header row and four body rows.
std::vector<LineSegment> three_rules() { return {hrule(720, 50, 350), hrule(698, 50, 350), hrule(630, 50, 350)}; }

std::vector<TextItem> header_and_body(const std::vector<std::string>& header) {
  std::vector<TextItem> items;
  for (std::size_t c = 0; c < header.size(); ++c) items.push_back(word(header[c], 55 + 100.0f * c, 705));
  for (int r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < header.size(); ++c)
      items.push_back(word(std::to_string(r * 10 + c), 55 + 100.0f * c, 684 - 20.0f * r));
  return items;
}

TEST(RuledGrid, HeaderLook) {
  struct Case {
    std::vector<std::string> header;
    bool table;
  };
  const Case cases[] = {{{"Name", "Qty", "Price"}, true},
                        {{"2021", "2022", "2023"}, false},   // no letters
                        {{"Year", "2022", "2023"}, false},   // two of three numeric
                        {{"Year", "A1", "B2"}, true}};       // codes with letters are not numeric
  for (const Case& c : cases)
    EXPECT_EQ(grids_of(header_and_body(c.header), three_rules()).size(), c.table ? 1u : 0u) << c.header[1];
}

TEST(RuledGrid, VerticalStructureAndShape) {
  const auto items = header_and_body({"Name", "Qty", "Price"});
  struct Case {
    const char* name;
    std::vector<LineSegment> extra;
    bool table;
  };
  const Case cases[] = {
      {"frame", {vrule(50, 630, 720), vrule(350, 630, 720)}, true},
      {"three full-height rules", {vrule(50, 630, 720), vrule(200, 630, 720), vrule(350, 630, 720)}, false},
      {"a fourth rule", {hrule(660, 50, 350)}, false},
  };
  for (const Case& c : cases) {
    std::vector<LineSegment> segments = three_rules();
    segments.insert(segments.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(grids_of(items, segments).size(), c.table ? 1u : 0u) << c.name;
  }
  // Text left of the first column: 7 points is too far, 6 is not.
  for (const float dx : {6.0f, 7.0f}) {
    auto shifted = items;
    shifted.push_back(word("x", 55 - dx, 640));
    EXPECT_EQ(grids_of(shifted, three_rules()).size(), dx == 6 ? 1u : 0u) << dx;
  }
}

TEST(RuledGrid, FillInFormIsOneRow) {
  // A label over a column of fill-in fields, between three rules.
  std::vector<TextItem> items{word("Applicant", 60, 705)};
  const char* fields[] = {"Name:", "Street:", "City:", "Phone:", "Email:"};
  for (int i = 0; i < 5; ++i) items.push_back(word(fields[i], 60, 684 - 12.0f * static_cast<float>(i)));
  const std::vector<LineSegment> rules{hrule(720, 50, 350), hrule(698, 50, 350), hrule(610, 50, 350)};
  const auto grids = grids_of(items, rules);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0].table.cells, (Cells{{"Applicant", "Name: Street: City: Phone: Email:"}}));
  EXPECT_EQ(grids[0].table.column_positions, (std::vector<float>{50, 155, 350}));
  // Three of five rows as fields is too few.
  items[4].text = "Telephone number";
  items[5].text = "Electronic mail";
  EXPECT_TRUE(grids_of(items, rules).empty());
}

TEST(RuleOnlyTables, StepsBetweenRules) {
  // Gaps 20, 80, 200 pass (200 = 2.5 x 80); one point more stops.
  for (const float bottom : {400.0f, 399.0f}) {
    const std::vector<RulingLine> h{{700, 50, 450}, {680, 50, 450}, {600, 50, 450}, {bottom, 50, 450}};
    std::vector<TextItem> items;
    const char* header[] = {"Item", "Q1", "Q2", "Q3"};
    for (int c = 0; c < 4; ++c) items.push_back(word(header[c], 55 + 110.0f * c, 686));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        items.push_back(word(c == 0 ? "Row" : std::to_string(r * 7 + c), 55 + 110.0f * c, 660 - 40.0f * r));
    const auto table = find_rule_only_table(PageTextIndex(items, 1), h, {});
    EXPECT_EQ(table.has_value(), bottom == 400) << bottom;
    if (table) { EXPECT_EQ(table->cells.size(), 5u); }
  }
}

}  // namespace
}  // namespace morvath::tables
