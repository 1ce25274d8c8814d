#include "tables/ruled/line_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tables/ruled_items.h"
#include "tables/ruled/partial_ruled.h"
#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {
namespace {

using testing::hrule;
using testing::vrule;
using testing::word;
using testing::word_grid;
using Cells = std::vector<std::vector<std::string>>;

const Cells kFruit{{"Name", "Qty", "Price"}, {"Apple", "3", "1.20"}, {"Pear", "12", "0.80"}, {"Plum", "7", "2.05"}};

// Cell text on baselines 14 below each row's top line.
std::vector<TextItem> fruit_items(const std::vector<float>& row_tops, const std::vector<float>& xs) {
  std::vector<float> baselines;
  for (const float top : row_tops) baselines.push_back(top - 14);
  std::vector<float> starts;
  for (const float x : xs) starts.push_back(x + 5);
  return word_grid(kFruit, starts, baselines);
}

struct Drawing {
  const char* name;
  std::vector<LineSegment> segments;
  std::vector<TextItem> items;
  Cells expected;  // empty: no table
};

std::vector<Drawing> drawings() {
  std::vector<Drawing> out;
  // Every cell boxed; the header row is taller, as a header's usually is.
  {
    Drawing d{"full grid", {}, {}, kFruit};
    const std::vector<float> ys{704, 680, 660, 640, 620};
    for (const float y : ys) d.segments.push_back(hrule(y, 50, 350));
    for (const float x : {50.0f, 150.0f, 250.0f, 350.0f}) d.segments.push_back(vrule(x, 620, 704));
    d.items = fruit_items({700, 680, 660, 640}, {50, 150, 250});
    out.push_back(std::move(d));
  }
  // Top rule, rule under the header, bottom rule.
  {
    Drawing d{"three rules", {hrule(720, 50, 350), hrule(698, 50, 350), hrule(630, 50, 350)}, {}, kFruit};
    d.items = word_grid(kFruit, {55, 155, 255}, {705, 684, 664, 644});
    out.push_back(std::move(d));
  }
  // Rules only, one under every row of a two-column list.
  {
    const Cells pairs{{"Colour", "Code"}, {"Red", "R1"}, {"Green", "G2"}, {"Blue", "B3"}, {"Grey", "Y4"}};
    Drawing d{"horizontal rules under rows", {}, word_grid(pairs, {55, 205}, {706, 684, 664, 644, 624}), pairs};
    for (const float y : {720.0f, 698.0f, 678.0f, 658.0f, 638.0f, 618.0f}) d.segments.push_back(hrule(y, 50, 350));
    out.push_back(std::move(d));
  }
  // Rules only, uneven, over a numeric table of five columns.
  {
    const Cells money{{"Item", "Q1", "Q2", "Q3", "Q4"},
                      {"Rent", "100", "110", "120", "130"},
                      {"Power", "40", "45", "38", "50"},
                      {"Total", "140", "155", "158", "180"}};
    Drawing d{"rule-only numeric table",
              {hrule(720, 50, 450), hrule(700, 50, 450), hrule(660, 50, 450), hrule(645, 50, 450)},
              word_grid(money, {55, 155, 235, 315, 395}, {706, 686, 670, 650}),
              money};
    out.push_back(std::move(d));
  }
  // A form: labels with fill-in rules beside them, evenly and unevenly spaced.
  for (const float last_gap : {30.0f, 45.0f}) {
    Drawing d{last_gap == 30 ? "form, even" : "form, uneven", {}, {}, {}};
    float y = 700;
    for (const char* label : {"Name:", "Address:", "Phone:", "Email:", "Signed:"}) {
      d.items.push_back(word(label, 50, y));
      d.segments.push_back(hrule(y - 2, 120, 400));
      y -= std::string(label) == "Email:" ? last_gap : 30;
    }
    out.push_back(std::move(d));
  }
  // The dense rulings of a chart's grid with its axis values.
  {
    Drawing d{"chart grid", {}, {}, {}};
    for (int i = 0; i < 30; ++i) {
      const float x = 100 + 10.0f * static_cast<float>(i);
      d.segments.push_back(vrule(x, 300, 400));
      if (i % 5 == 0) d.items.push_back(word(std::to_string(i), x - 3, 288));
    }
    for (const float y : {300.0f, 350.0f, 400.0f}) d.segments.push_back(hrule(y, 100, 390));
    out.push_back(std::move(d));
  }
  return out;
}

TEST(LineTables, DrawingsCellByCell) {
  for (const Drawing& d : drawings()) {
    const auto tables = detect_line_tables(d.items, d.segments, 1, true, true);
    if (d.expected.empty()) {
      EXPECT_TRUE(tables.empty()) << d.name;
      continue;
    }
    ASSERT_EQ(tables.size(), 1u) << d.name;
    EXPECT_EQ(tables[0].cells, d.expected) << d.name;
    EXPECT_EQ(tables[0].item_indices.size(), d.items.size()) << d.name;
    EXPECT_FALSE(tables[0].is_key_value_list) << d.name;
  }
}

TEST(LineTables, BorderedTableAmongProseAndStrayRules) {
  // A small boxed table with equal rows on a page of prose, with an
  // underline above it and a fraction bar below: the rules that no
  // vertical reaches are not grid lines, and the table's share of text is
  // judged inside its own box.
  const Cells cells{{"Row 1 Col 1", "Row 1 Col 2", "Row 1 Col 3"}, {"Row 2 Col 1", "Row 2 Col 2", "Row 2 Col 3"}};
  std::vector<TextItem> items = word_grid(cells, {72, 232, 391}, {214, 200});
  for (int i = 0; i < 40; ++i)
    items.push_back(word("a line of running prose here", 72, 700 - 12.0f * static_cast<float>(i)));
  const std::vector<LineSegment> segments{hrule(225, 66, 546),    hrule(211, 66, 546),   hrule(197, 66, 546),
                                          vrule(66, 197, 225),    vrule(226, 197, 225),  vrule(386, 197, 225),
                                          vrule(546, 197, 225),   hrule(315, 72, 151),   hrule(657, 119, 162),
                                          hrule(120, 300, 340)};
  const auto tables = detect_line_tables(items, segments, 1, true, true);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells, cells);
  EXPECT_EQ(tables[0].item_indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(LineTables, BoxedTablesStackedWithABlankLineAreReadBoxByBox) {
  // Three boxed tables of one width, one blank line between them, rows of
  // equal height, each box's verticals stopping at its own top and bottom.
  const Cells first{{"Picker", "Anna"}, {"Season", "Autumn"}, {"Field", "North"}};
  const Cells second{{"Shift", "Tools"}, {"Morning", "Ladders"}};
  const Cells third{{"Crate", "Kilos"}, {"Small", "8"}, {"Large", "20"}};
  std::vector<LineSegment> segments;
  std::vector<TextItem> items;
  float top = 700;
  for (const Cells* cells : {&first, &second, &third}) {
    const float bottom = top - 20.0f * static_cast<float>(cells->size());
    for (std::size_t r = 0; r <= cells->size(); ++r) segments.push_back(hrule(top - 20.0f * static_cast<float>(r), 50, 350));
    for (const float x : {50.0f, 200.0f, 350.0f}) segments.push_back(vrule(x, bottom, top));
    std::vector<float> baselines;
    for (std::size_t r = 0; r < cells->size(); ++r) baselines.push_back(top - 14 - 20.0f * static_cast<float>(r));
    const std::vector<TextItem> words = word_grid(*cells, {55, 205}, baselines);
    items.insert(items.end(), words.begin(), words.end());
    top = bottom - 16;
  }
  const auto tables = detect_line_tables(items, segments, 1, true, true);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].cells, first);
  EXPECT_EQ(tables[1].cells, second);
  EXPECT_EQ(tables[2].cells, third);
}

TEST(LineTables, OtherPagesAndLoneRulesGiveNothing) {
  const Drawing d = drawings().front();
  EXPECT_TRUE(detect_line_tables(d.items, d.segments, 2, true, true).empty());
  const std::vector<LineSegment> verticals{vrule(50, 600, 700), vrule(150, 600, 700), vrule(250, 600, 700)};
  EXPECT_TRUE(detect_line_tables(d.items, verticals, 1, true, true).empty());
  const std::vector<LineSegment> one{hrule(700, 50, 350), vrule(50, 600, 700), vrule(150, 600, 700)};
  EXPECT_TRUE(detect_line_tables(d.items, one, 1, true, true).empty());
}

TEST(LineTables, OddCoordinatesChangeNothing) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  for (Drawing d : drawings()) {
    const auto clean = detect_line_tables(d.items, d.segments, 1, true, true);
    for (const float bad : {nan, inf, -inf}) {
      std::vector<TextItem> items = d.items;
      items.push_back(word("odd", bad, 650));
      items.push_back(word("odd", 100, bad));
      // An infinite end makes a real (endless) rule; only NaN is no rule.
      std::vector<LineSegment> segments = d.segments;
      segments.push_back({nan, 650, 300, 650, 1});
      segments.push_back({100, nan, 100, 500, 1});
      // A stroke across the whole plane both ways (its cell count overflowed).
      segments.push_back({-inf, -inf, inf, inf, 1});
      const auto noisy = detect_line_tables(items, segments, 1, true, true);
      ASSERT_EQ(noisy.size(), clean.size()) << d.name;
      for (std::size_t i = 0; i < clean.size(); ++i) EXPECT_EQ(noisy[i].cells, clean[i].cells) << d.name;
    }
  }
}

// Three rules 20 apart, one column rule through the middle, a header line
// just above the top rule.
struct PartialDrawing {
  std::vector<LineSegment> segments{hrule(700, 100, 300), hrule(680, 100, 300), hrule(660, 100, 300),
                                    vrule(200, 660, 700)};
  std::vector<TextItem> body{word("a1", 110, 686), word("b1", 210, 686), word("a2", 110, 666), word("b2", 210, 666)};
};

TEST(PartialRuled, HeaderLineAboveRuledBody) {
  struct Case {
    float header_y;
    bool left_word;
    bool right_word;
    bool table;
  };
  const Case cases[] = {{710, true, true, true},  {733, true, true, false}, {710, false, true, true},
                        {710, true, false, false}, {0, false, false, false}};
  for (const Case& c : cases) {
    PartialDrawing d;
    std::vector<TextItem> items = d.body;
    if (c.left_word) items.push_back(word("Left", 110, c.header_y));
    if (c.right_word) items.push_back(word("Right", 210, c.header_y));
    const auto tables = detect_line_tables(items, d.segments, 1, true, true);
    ASSERT_EQ(tables.size(), c.table ? 1u : 0u) << c.header_y << c.left_word << c.right_word;
    if (!c.table) continue;
    EXPECT_EQ(tables[0].cells,
              (Cells{{c.left_word ? "Left" : "", "Right"}, {"a1", "b1"}, {"a2", "b2"}}));
    EXPECT_EQ(tables[0].row_positions, (std::vector<float>{c.header_y, 700, 680}));
  }
}

TEST(PartialRuled, HeaderStandingOnTheTopRuleIsWrittenOnce) {
  PartialDrawing d;
  std::vector<TextItem> items = d.body;
  items.push_back(word("Left", 110, 701));
  items.push_back(word("Right", 210, 701));
  const std::vector<RulingLine> region{{700, 100, 300}, {680, 100, 300}, {660, 100, 300}};
  const std::vector<RulingLine> v{{200, 660, 700}};
  const auto table = detect_partial_ruled_tables(region, PageTextIndex(items, 1), region, v);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->cells, (Cells{{"Left", "Right"}, {"a1", "b1"}, {"a2", "b2"}}));
  EXPECT_EQ(table->item_indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace morvath::tables
