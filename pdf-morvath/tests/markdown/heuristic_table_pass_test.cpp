#include "markdown/heuristic_table_pass.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tables/heuristic_items.h"

namespace morvath::markdown {
namespace {

using testing::word;

// A page whose items are document items 100, 101, ...; one group holding
// them all. The fake detector records each call and takes every item.
struct Page {
  std::vector<TextItem> items;
  std::vector<std::size_t> page_items;
  std::vector<std::size_t> group_indices;
  std::set<std::size_t> consumed;
  PageBlocks blocks;
  std::vector<std::vector<std::string>> calls;
  std::vector<bool> small_flags;
  bool take_all = true;

  explicit Page(std::vector<TextItem> page) : items(std::move(page)) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      page_items.push_back(100 + i);
      group_indices.push_back(i);
    }
  }

  HeuristicPassContext context() {
    HeuristicPassContext c;
    c.page = 1;
    c.body_font_size = 10;
    c.page_text_width = 400;
    c.group_page_indices = group_indices;
    c.page_items = page_items;
    c.consumed_items = &consumed;
    c.table_blocks = &blocks;
    c.format_table = [](const DetectedTable& t) { return "table of " + std::to_string(t.item_indices.size()) + "\n"; };
    c.detect_tables = [this](std::span<const TextItem> given, float, bool small, float) {
      std::vector<std::string> texts;
      for (const TextItem& item : given) texts.push_back(item.text);
      calls.push_back(texts);
      small_flags.push_back(small);
      std::vector<DetectedTable> out;
      if (!take_all || given.empty()) return out;
      DetectedTable t;
      t.row_positions = {given.front().y};
      t.column_positions = {given.front().x};
      for (std::size_t i = 0; i < given.size(); ++i) t.item_indices.push_back(i);
      t.item_indices.push_back(given.size() + 5);  // out of range: skipped
      out.push_back(t);
      return out;
    };
    return c;
  }
};

std::vector<TextItem> column_of(std::initializer_list<float> ys) {
  std::vector<TextItem> items;
  int n = 0;
  for (const float y : ys) items.push_back(word("w" + std::to_string(n++), 72, y));
  return items;
}

TEST(HeuristicTablePass, GroupCases) {
  {
    Page page(column_of({700, 690, 680, 670, 660}));
    std::set<std::size_t> group_consumed;
    run_group_alignment_passes(page.context(), page.items, group_consumed, {});
    EXPECT_TRUE(page.calls.empty()) << "five items: no pass";
  }
  {
    Page page(column_of({700, 690, 680, 670, 660, 650, 640}));
    std::set<std::size_t> group_consumed = {0};
    const RegionBand bands[] = {{700, 600}, {500, 400}};
    run_group_alignment_passes(page.context(), page.items, group_consumed, bands);
    ASSERT_EQ(page.calls.size(), 1u) << "consumed items: regions ignored";
    EXPECT_EQ(page.calls[0].size(), 6u);
    EXPECT_EQ(page.consumed, (std::set<std::size_t>{101, 102, 103, 104, 105, 106}));
    ASSERT_EQ(page.blocks[1].size(), 1u);
    EXPECT_EQ(page.blocks[1][0].markdown, "table of 7\n");
    EXPECT_FLOAT_EQ(page.blocks[1][0].y, 690.0f);
  }
}

TEST(HeuristicTablePass, BandsAroundRegions) {
  // Baselines 575 and 485 are inside the band of a region 500..560; 484.9 is not.
  Page page(column_of({575, 560, 530, 500, 490, 485, 484.9f, 300, 290, 280, 270, 260}));
  page.take_all = false;
  std::set<std::size_t> group_consumed;
  const RegionBand bands[] = {{560, 500}};
  run_group_alignment_passes(page.context(), page.items, group_consumed, bands);
  ASSERT_EQ(page.calls.size(), 2u);
  EXPECT_EQ(page.calls[0], (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4", "w5"}));
  EXPECT_EQ(page.calls[1], (std::vector<std::string>{"w6", "w7", "w8", "w9", "w10", "w11"}));
  EXPECT_TRUE(page.consumed.empty());
}

TEST(HeuristicTablePass, BandsReadItemsInGroupOrderWhateverTheirBaselines) {
  // Baselines out of order; a NaN baseline lies in no band and waits for
  // the pass over the rest.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Page page(column_of({520, nan, 500, 540, 510, 530, 550, 300, 290, 280, 270, 260}));
  page.take_all = false;
  std::set<std::size_t> group_consumed;
  const RegionBand bands[] = {{540, 500}, {nan, 500}, {400, 420}};
  run_group_alignment_passes(page.context(), page.items, group_consumed, bands);
  ASSERT_EQ(page.calls.size(), 2u);
  EXPECT_EQ(page.calls[0], (std::vector<std::string>{"w0", "w2", "w3", "w4", "w5", "w6"}));
  EXPECT_EQ(page.calls[1], (std::vector<std::string>{"w1", "w7", "w8", "w9", "w10", "w11"}));
}

TEST(HeuristicTablePass, OverlappingBandsNeverTakeAnItemTwice) {
  Page page(column_of({560, 550, 540, 530, 520, 510, 500, 490}));
  std::set<std::size_t> group_consumed;
  const RegionBand bands[] = {{560, 520}, {540, 490}};
  run_group_alignment_passes(page.context(), page.items, group_consumed, bands);
  // The first band's table took its six items; the second band is offered
  // only the two it alone reaches, too few for a pass.
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.blocks[1].size(), 1u);
  EXPECT_EQ(page.consumed, (std::set<std::size_t>{100, 101, 102, 103, 104, 105}));
}

TEST(HeuristicTablePass, ProseTestOnlyBesideAChart) {
  const std::vector<std::string> long_cells = {"The committee reviewed every proposal and then",
                                               "Members of the public were invited to attend"};
  for (const bool beside : {false, true}) {
    Page page(column_of({700, 690, 680, 670, 660, 650}));
    HeuristicPassContext context = page.context();
    context.chart_beside_columns = beside;
    context.detect_tables = [](std::span<const TextItem>, float, bool, float) {
      DetectedTable t;
      t.column_positions = {72, 300};
      t.row_positions = {700, 690, 680, 670};
      t.cells = {{"The committee reviewed every proposal and then", "Members of the public were invited to attend"},
                 {"decided that the budget would be split across", "several sessions held over the following weeks"},
                 {"three regional offices during the coming year", "and to bring their questions for the panel in"},
                 {"", "writing before the final meeting of the season"}};
      t.item_indices = {0, 1};
      return std::vector<DetectedTable>{t};
    };
    std::set<std::size_t> group_consumed;
    run_group_alignment_passes(context, page.items, group_consumed, {});
    EXPECT_EQ(page.blocks[1].size(), beside ? 0u : 1u) << beside;
    EXPECT_EQ(page.consumed.empty(), beside);
  }
}

PdfRect rect(float x, float y, float w, float h) {
  PdfRect r;
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  r.page = 1;
  return r;
}

TEST(HeuristicTablePass, RulingRectangles) {
  for (const std::size_t count : {9u, 10u}) {
    Page page(column_of({700, 690}));
    std::vector<PdfRect> rects;
    for (std::size_t i = 0; i + 1 < count; ++i) rects.push_back(rect(72, 700 - 10.0f * static_cast<float>(i), 200, 1));
    rects.push_back(rect(100, 500, -30, 1.99f));
    rects.push_back(rect(100, 400, 30, 2.0f));  // too thick, not a ruling
    std::vector<LineSegment> seen;
    const LineTableDetector lines = [&](const std::vector<TextItem>& items, const std::vector<LineSegment>& segments,
                                        std::uint32_t) {
      seen = segments;
      DetectedTable t;
      for (std::size_t i = 0; i <= items.size(); ++i) t.item_indices.push_back(i);
      return std::vector<DetectedTable>{t};
    };
    run_ruling_rect_pass(page.context(), page.items, rects, {}, lines);
    // Document indices 100 and 101 are beyond the two text items given.
    if (count == 9) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_FLOAT_EQ(seen.back().x1, 70.0f);
    EXPECT_FLOAT_EQ(seen.back().x2, 100.0f);
    EXPECT_EQ(page.blocks[1].size(), 1u);
  }
}

TEST(HeuristicTablePass, RulingPassFindsTheDriversItems) {
  Page page(column_of({700, 690, 680}));
  std::vector<TextItem> text_items(3);
  text_items.insert(text_items.end(), page.items.begin(), page.items.end());
  for (auto& item : text_items) item.page = 1;
  page.page_items = {3, 4, 5};
  std::vector<PdfRect> rects;
  for (int i = 0; i < 10; ++i) rects.push_back(rect(72, 700 - 10.0f * static_cast<float>(i), 200, 1));
  const LineTableDetector lines = [](const std::vector<TextItem>& items, const std::vector<LineSegment>&,
                                     std::uint32_t) {
    DetectedTable t;
    t.item_indices = {1, 2, 9};
    EXPECT_EQ(items.size(), 3u);
    return std::vector<DetectedTable>{t};
  };
  run_ruling_rect_pass(page.context(), text_items, rects, {}, lines);
  EXPECT_EQ(page.consumed, (std::set<std::size_t>{4, 5}));
  // A page that already has a table is left alone.
  page.consumed.clear();
  run_ruling_rect_pass(page.context(), text_items, rects, {}, lines);
  EXPECT_TRUE(page.consumed.empty());
}

TEST(HeuristicTablePass, WholePagePass) {
  const ChartRegion chart{60, 640, 400, 700};
  for (const bool with_chart : {false, true}) {
    Page page(column_of({700, 690, 680, 500, 490}));
    HeuristicPassContext context = page.context();
    run_whole_page_alignment_pass(context, page.items, {}, true);
    EXPECT_TRUE(page.calls.empty()) << "unsplit page: no pass";
    context.page_is_split = true;
    std::vector<ChartRegion> charts;
    if (with_chart) charts.push_back(chart);
    run_whole_page_alignment_pass(context, page.items, charts, true);
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_TRUE(page.small_flags[0]) << "the multi-column flag is handed on";
    EXPECT_EQ(page.calls[0].size(), with_chart ? 2u : 5u) << "no minimum, chart text left out";
  }
}

// The gap-spanning pass and the whole-page pass read the same items of a
// split page; what the first found serves the second unless the second
// asks for small print only.
TEST(HeuristicTablePass, WholePagePassReusesWhatTheGapPassFound) {
  const std::vector<std::pair<float, float>> ranges = {{50, 200}, {300, 500}};
  const struct {
    bool multi_column_bounds;
    bool share;
    std::size_t calls;
  } cases[] = {{false, true, 1}, {true, true, 2}, {false, false, 2}};
  for (const auto& c : cases) {
    Page page(column_of({700, 690, 680, 670, 660, 650}));
    HeuristicPassContext context = page.context();
    context.page_is_split = true;
    WholePageTables found;
    const std::set<std::size_t> taken = run_gap_spanning_pass(context, page.items, {}, ranges, c.share ? &found : nullptr);
    EXPECT_TRUE(taken.empty()) << "one column: nothing spans the gap";
    EXPECT_TRUE(page.consumed.empty());
    run_whole_page_alignment_pass(context, page.items, {}, c.multi_column_bounds, c.share ? &found : nullptr);
    ASSERT_EQ(page.calls.size(), c.calls) << c.multi_column_bounds << c.share;
    EXPECT_EQ(page.small_flags.back(), c.calls == 2 && c.multi_column_bounds);
    EXPECT_EQ(page.consumed, (std::set<std::size_t>{100, 101, 102, 103, 104, 105}));
    ASSERT_EQ(page.blocks[1].size(), 1u);
    EXPECT_EQ(page.blocks[1][0].markdown, "table of 7\n");
  }
}

}  // namespace
}  // namespace morvath::markdown
