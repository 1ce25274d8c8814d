#include "tables/text_aligned/detect_heuristic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "support/layout_pages.h"
#include "tables/heuristic_items.h"

namespace morvath {
namespace {

using testing::grid_items;
using testing::word;

const std::vector<std::vector<std::string>> price_rows = {
    {"Item", "Qty", "Price", "Total"},  {"Apples", "12", "3.50", "42.00"}, {"Pears", "4", "2.25", "9.00"},
    {"Plums", "30", "0.40", "12.00"},   {"Figs", "6", "1.10", "6.60"},     {"Limes", "9", "0.80", "7.20"},
};
const std::vector<float> price_xs = {72, 200, 300, 400};

TEST(DetectHeuristicTables, BodyTextTableCellByCell) {
  const std::vector<TextItem> items = grid_items(price_rows, price_xs, 700, 14);
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 400.0f);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells, price_rows);
  EXPECT_EQ(tables[0].column_positions.size(), 4u);
  EXPECT_FLOAT_EQ(tables[0].row_positions.front(), 700.0f);
  std::vector<std::size_t> all(items.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(tables[0].item_indices, all);
}

TEST(DetectHeuristicTables, SmallPrintTableAndTheSmallOnlySwitch) {
  // 7-point figures under a 10-point header; body text of 10 points.
  std::vector<TextItem> items = grid_items({{"2019", "2020", "2021"},
                                            {"1,200", "1,350", "1,410"},
                                            {"880", "910", "940"},
                                            {"77", "81", "85"},
                                            {"3.5", "3.9", "4.2"}},
                                           {200, 300, 400}, 600, 9, 7.0f);
  items.push_back(word("Region", 200, 612));
  items.push_back(word("Output", 300, 612));
  items.push_back(word("Growth", 400, 612));
  const auto small = detect_heuristic_tables(items, 10.0f, true, 400.0f);
  ASSERT_EQ(small.size(), 1u);
  ASSERT_FALSE(small[0].cells.empty());
  EXPECT_EQ(small[0].cells.front(), (std::vector<std::string>{"Region", "Output", "Growth"}));
  EXPECT_EQ(small[0].item_indices.size(), items.size());
  // Body-size tables are not looked for with the switch set.
  const auto body = detect_heuristic_tables(grid_items(price_rows, price_xs, 700, 14), 10.0f, true, 400.0f);
  EXPECT_TRUE(body.empty());
}

TEST(DetectHeuristicTables, TooFewItemsOrProseGiveNothing) {
  std::vector<TextItem> five = grid_items({{"a1", "b1"}, {"a2", "b2"}, {"a3"}}, {72, 300}, 700, 14);
  EXPECT_TRUE(detect_heuristic_tables(five, 10.0f, false, 400.0f).empty());
  const std::vector<TextItem> prose = testing::prose_pages(1, 30);
  EXPECT_TRUE(detect_heuristic_tables(prose, 10.0f, false, 470.0f).empty());
}

TEST(DetectHeuristicTables, StruckTextNeverEntersATable) {
  std::vector<TextItem> items = grid_items(price_rows, price_xs, 700, 14);
  for (TextItem& item : items)
    if (item.text == "Pears" || item.text == "Plums") item.is_strikethrough = true;
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 400.0f);
  for (const DetectedTable& table : tables)
    for (const std::size_t i : table.item_indices) EXPECT_FALSE(items[i].is_strikethrough) << items[i].text;
}

TEST(DetectHeuristicTables, SplitFigureRunKeepsEveryPiece) {
  // The last column of each row is one wide run of four figures; its pieces
  // fall near columns, and a piece left unplaced still keeps its text.
  std::vector<TextItem> items = grid_items(
      {{"North", "12"}, {"South", "14"}, {"East", "9"}, {"West", "11"}, {"Centre", "7"}}, {72, 150}, 600, 9, 7.0f);
  TextItem run = word("1,200 3,400 (560) 12%", 200, 600 - 9 * 2, 7.0f, 300.0f);
  items.push_back(run);
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 430.0f);
  std::set<std::size_t> taken;
  std::string all_text;
  for (const DetectedTable& table : tables) {
    taken.insert(table.item_indices.begin(), table.item_indices.end());
    for (const auto& row : table.cells)
      for (const std::string& cell : row) all_text += cell + "|";
  }
  if (taken.contains(items.size() - 1)) {
    for (const char* figure : {"1,200", "3,400", "(560)", "12%"}) {
      EXPECT_NE(all_text.find(figure), std::string::npos) << figure;
    }
  }
}

TEST(DetectHeuristicTables, SplitFigureRunFillsTheColumnsOfItsSlots) {
  // The figures of one row set as a single 240-point run from the second
  // column on: each piece lands in the column of its own slot.
  std::vector<TextItem> items;
  for (const TextItem& item : grid_items(price_rows, price_xs, 700, 14))
    if (std::fabs(item.y - (700 - 14 * 3)) > 1 || item.x < 100) items.push_back(item);
  items.push_back(word("30 0.40 12.00", 200, 700 - 14 * 3, 10, 240));
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 400.0f);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells, price_rows);
}

TEST(DetectHeuristicTables, SmallTablesOfWordsAreTables) {
  const std::vector<std::vector<std::vector<std::string>>> tables = {
      {{"City", "Country", "River"}, {"Paris", "France", "Seine"}, {"Rome", "Italy", "Tiber"}},
      {{"Name", "Role", "Team", "Office"}, {"Anna", "Lead", "North", "Oslo"}, {"Ben", "Driver", "South", "Turin"}},
  };
  for (const auto& rows : tables) {
    const auto found = detect_heuristic_tables(grid_items(rows, {72, 200, 330, 450}, 700, 14), 10.0f, false, 470.0f);
    ASSERT_EQ(found.size(), 1u) << rows[0][0];
    EXPECT_EQ(found[0].cells, rows);
  }
}

TEST(DetectHeuristicTables, IndicesAreAscendingUniqueAndInRange) {
  std::vector<TextItem> items = grid_items(price_rows, price_xs, 700, 14);
  // Each cell drawn as two touching pieces: one fragment per cell.
  std::vector<TextItem> pieces;
  for (const TextItem& item : items) {
    TextItem a = item;
    TextItem b = item;
    a.text = item.text.substr(0, 1);
    a.width = 5;
    b.text = item.text.substr(1);
    b.x = item.x + 5;
    b.width = static_cast<float>(b.text.size()) * 5;
    pieces.push_back(a);
    if (!b.text.empty()) pieces.push_back(b);
  }
  const auto tables = detect_heuristic_tables(pieces, 10.0f, false, 400.0f);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells, price_rows);
  const auto& idx = tables[0].item_indices;
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
  EXPECT_EQ(std::set<std::size_t>(idx.begin(), idx.end()).size(), idx.size());
  EXPECT_EQ(idx.size(), pieces.size());
}

TEST(DetectHeuristicTables, HostileCoordinatesDoNotBreakIt) {
  const std::vector<TextItem> scattered = testing::scattered_items(3000);
  for (const DetectedTable& table : detect_heuristic_tables(scattered, 10.0f, false, 500.0f))
    for (const std::size_t i : table.item_indices) EXPECT_LT(i, scattered.size());
  std::vector<TextItem> odd = grid_items(price_rows, price_xs, 700, 14);
  odd[3].x = std::numeric_limits<float>::quiet_NaN();
  odd[5].y = std::numeric_limits<float>::infinity();
  odd[7].font_size = std::numeric_limits<float>::quiet_NaN();
  odd[9].width = -std::numeric_limits<float>::infinity();
  for (const DetectedTable& table : detect_heuristic_tables(odd, 10.0f, false, 400.0f))
    for (const std::size_t i : table.item_indices) EXPECT_LT(i, odd.size());
}

}  // namespace
}  // namespace morvath
