#include "tables/ruled/ruling_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tables/ruled_items.h"
#include "tables/ruled/line_table_merge.h"
#include "tables/ruled/ruled_split.h"

namespace morvath::tables {
namespace {

using testing::hrule;
using testing::vrule;
using testing::word;

TEST(RulingLines, ClassifiesByLengthAndSlope) {
  const float pi = 3.14159265f;
  struct Case {
    const char* name;
    LineSegment segment;
    std::size_t horizontal;
    std::size_t vertical;
  };
  const auto tilted = [&](float degrees) {
    const float r = degrees * pi / 180;
    return LineSegment{100, 100, 100 + 100 * std::cos(r), 100 + 100 * std::sin(r), 1};
  };
  const Case cases[] = {
      {"short", hrule(100, 0, 19.9f), 0, 0},
      {"just long enough", hrule(100, 0, 20), 1, 0},
      {"tilted 1.9", tilted(1.9f), 1, 0},
      {"tilted 2.1", tilted(2.1f), 0, 0},
      {"vertical drawn downwards", vrule(50, 300, 100), 0, 1},
      {"other page", hrule(100, 0, 200, 2), 0, 0},
      {"not a number", {std::nanf(""), 100, 300, 100, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    const Rulings r = classify_ruling_segments(std::span(&c.segment, 1), 1);
    EXPECT_EQ(r.horizontal.size(), c.horizontal) << c.name;
    EXPECT_EQ(r.vertical.size(), c.vertical) << c.name;
  }
  const LineSegment down = vrule(50, 300, 100);
  const Rulings r = classify_ruling_segments(std::span(&down, 1), 1);
  EXPECT_EQ(r.vertical.front(), (RulingLine{50, 100, 300}));
}

TEST(RulingLines, MergesCollinearPieces) {
  // Dashes 5 apart join; 7 apart they stay two pieces on one pos.
  const std::vector<RulingLine> near{{100, 0, 50}, {100, 55, 100}};
  EXPECT_EQ(merge_ruling_lines(near), (std::vector<RulingLine>{{100, 0, 100}}));
  const std::vector<RulingLine> far{{100.5f, 57, 100}, {99.5f, 0, 50}};
  EXPECT_EQ(merge_ruling_lines(far), (std::vector<RulingLine>{{100, 0, 50}, {100, 57, 100}}));
  // A group is measured from its first line, not the previous one.
  const std::vector<RulingLine> chain{{100, 0, 200}, {102.5f, 0, 200}, {101.5f, 0, 200}};
  EXPECT_EQ(merge_ruling_lines(chain), (std::vector<RulingLine>{{102, 0, 200}, {100, 0, 200}}));
}

TEST(RulingLines, EvenSpacing) {
  const auto at = [](std::vector<float> ys) {
    std::vector<RulingLine> lines;
    for (const float y : ys) lines.push_back({y, 0, 100});
    return lines;
  };
  EXPECT_FALSE(is_evenly_spaced(at({100, 80, 60, 40})));
  EXPECT_TRUE(is_evenly_spaced(at({100, 80, 60, 40, 20})));
  EXPECT_FALSE(is_evenly_spaced(at({100, 80, 60, 40, 5})));
  EXPECT_FALSE(is_evenly_spaced(at({100, 100.05f, 100, 100.05f, 100})));
}

TEST(RulingLines, GroupsByExtentWithNearestGroup) {
  const std::vector<RulingLine> lines{{300, 0, 200}, {280, 100, 300}, {260, 7, 207}, {240, 105, 305},
                                      {220, 0, 200}, {200, 9, 200},   {180, std::numeric_limits<float>::infinity(), 1}};
  const auto groups = group_rulings_by_extent(lines);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0], (std::vector<RulingLine>{{300, 0, 200}, {260, 7, 207}, {220, 0, 200}}));
  EXPECT_EQ(groups[1].size(), 2u);
  EXPECT_EQ(groups[2], (std::vector<RulingLine>{{200, 9, 200}}));  // 9 from the first line's start
  EXPECT_EQ(groups[3].size(), 1u);
}

TEST(RulingLines, RowsBetweenRules) {
  std::vector<TextItem> items{word("b", 60, 150), word("a", 10, 152.5f), word("c", 10, 149.9f),
                              word("far", 500, 150), word("low", 10, 90)};
  items.push_back(word("nan", 10, std::nanf("")));
  const std::vector<RulingLine> rules{{160, 0, 200}, {100, 0, 200}};
  const auto rows = group_items_into_rows(items, rules, 1);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].items.size(), 2u);  // 2.5 apart share a row
  EXPECT_EQ(rows[0].items[0].first, 1u);
  EXPECT_EQ(rows[0].items[1].first, 0u);
  EXPECT_EQ(rows[1].items.front().first, 2u);  // 2.6 below "a": a row of its own
}

TEST(RuledSplit, CaptionTexts) {
  struct Case {
    const char* text;
    bool caption;
  };
  const Case cases[] = {{"Table 3: Results", true}, {"TABLE 12.", true},   {"Table (4)", true},
                        {"  table A1 ", true},      {"Table 3.1", false},  {"Table IV", false},
                        {"Tables 3", false},        {"Table", false},      {"Table 99999999999", false},
                        {"Table 4294967295", true}, {"Table 4294967296", false}};
  for (const Case& c : cases) EXPECT_EQ(is_table_caption(c.text), c.caption) << c.text;
}

std::vector<RulingLine> rules_at(std::vector<float> ys) {
  std::vector<RulingLine> lines;
  for (const float y : ys) lines.push_back({y, 50, 400});
  return lines;
}

TEST(RuledSplit, CutsAtEmptyStretchesAndCaptions) {
  const auto rules = rules_at({700, 680, 660, 560, 540, 520});
  const std::vector<TextItem> none;
  const auto regions = split_ruled_region(rules, none, 1);
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].size(), 3u);
  EXPECT_EQ(regions[1].size(), 3u);

  std::vector<TextItem> lines;
  for (float y = 650; y > 565; y -= 12) lines.push_back(word("text", 60, y));
  EXPECT_EQ(split_ruled_region(rules, lines, 1).size(), 1u);

  // The first pair is never cut by a gap, only by a caption.
  const auto top_gap = rules_at({700, 600, 580, 560, 540});
  EXPECT_EQ(split_ruled_region(top_gap, none, 1).size(), 1u);
  const std::vector<TextItem> caption{word("Table 2: Costs", 60, 650)};
  EXPECT_EQ(split_ruled_region(top_gap, caption, 1).size(), 2u);
  const std::vector<TextItem> on_rule{word("Table 2: Costs", 60, 600)};
  EXPECT_EQ(split_ruled_region(top_gap, on_rule, 1).size(), 1u);
}

DetectedTable table_of(std::size_t rows, std::size_t cols, std::size_t empty_rows, std::vector<std::size_t> items,
                       float top) {
  DetectedTable t;
  t.cells.assign(rows, std::vector<std::string>(cols, "x"));
  for (std::size_t r = 0; r < empty_rows; ++r) t.cells[r][0].clear();
  t.item_indices = std::move(items);
  t.row_positions = {top};
  return t;
}

TEST(LineTableMerge, ScoresAndConflicts) {
  const DetectedTable small = table_of(3, 3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 500);
  const DetectedTable large = table_of(4, 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 400);
  EXPECT_EQ(line_table_score(small), 1365u);
  EXPECT_EQ(line_table_score(large), 1673u);
  const auto kept = dedup_line_tables({small, large});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].item_indices.size(), 12u);

  // Equal scores: more items win, then the earlier table.
  const auto first = table_of(1, 1, 0, {1}, 100);
  auto second = table_of(1, 1, 0, {1}, 200);
  second.cells[0][0] = "y";
  EXPECT_EQ(dedup_line_tables({first, second}).front().cells[0][0], "x");

  // Merging keeps the first list whole and what the second adds without overlap.
  const std::vector<DetectedTable> a{table_of(1, 1, 0, {1, 2}, 300)};
  const std::vector<DetectedTable> b{table_of(1, 1, 0, {2, 3}, 500), table_of(1, 1, 0, {4}, 400),
                                     table_of(1, 1, 0, {}, 0)};
  const auto merged = merge_line_tables(a, b);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].item_indices, (std::vector<std::size_t>{4}));
  EXPECT_EQ(merged[1].item_indices, (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(merged[2].item_indices.empty());

  // With nothing to add the first list comes back as given, overlaps included.
  const std::vector<DetectedTable> overlapping{table_of(1, 1, 0, {1}, 100), table_of(1, 1, 0, {1}, 200)};
  EXPECT_EQ(combine_line_tables(overlapping, {}).size(), 2u);
  EXPECT_EQ(combine_line_tables({}, overlapping).size(), 1u);
}

}  // namespace
}  // namespace morvath::tables
