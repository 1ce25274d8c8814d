#include "tables/text_aligned/heuristic_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/heuristic_items.h"

namespace morvath::tables {
namespace {

using testing::word;

std::vector<GridEntry> entries_of(const std::vector<TextItem>& items) {
  std::vector<GridEntry> entries;
  for (std::size_t i = 0; i < items.size(); ++i) entries.push_back({i, &items[i]});
  return entries;
}

TEST(HeuristicGrid, DroppedTitleRowKeepsTheRowBelow) {
  // A one-cell title 12 points above the first data row of a 4-column grid.
  std::vector<TextItem> items = {word("Quarterly", 72, 712)};
  const char* rows[][4] = {{"Apples", "12", "3.50", "42.00"}, {"Pears", "4", "2.25", "9.00"},
                           {"Plums", "30", "0.40", "12.00"}, {"Figs", "6", "1.10", "6.60"}};
  const float xs[] = {72, 200, 300, 400};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) items.push_back(word(rows[r][c], xs[c], 700 - 14.0f * static_cast<float>(r)));
  const std::vector<bool> none(items.size(), false);
  const auto table = build_heuristic_grid(entries_of(items), false, none);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->cells.size(), 4u);
  EXPECT_EQ(table->cells[0], (std::vector<std::string>{"Apples", "12", "3.50", "42.00"}));
  // Every data item stays in the table; the title alone leaves it.
  std::vector<std::size_t> expected;
  for (std::size_t i = 1; i < items.size(); ++i) expected.push_back(i);
  EXPECT_EQ(table->item_indices, expected);
}

TEST(HeuristicGrid, RefusedGrids) {
  const std::vector<TextItem> one_column = {word("a", 72, 700), word("b", 72, 690), word("c", 72, 680),
                                            word("d", 72, 670), word("e", 72, 660), word("f", 72, 650)};
  EXPECT_FALSE(build_heuristic_grid(entries_of(one_column), false, std::vector<bool>(6, false)));
  std::vector<TextItem> grid = {word("1", 72, 700),  word("2", 200, 700), word("3", 300, 700),
                                word("4", 72, 686),  word("5", 200, 686), word("6", 300, 686)};
  EXPECT_FALSE(build_heuristic_grid(entries_of(grid), false, std::vector<bool>(6, false)))
      << "two rows of short numbers";
  EXPECT_FALSE(build_heuristic_grid(entries_of(grid), false, std::vector<bool>(6, true))) << "all excluded";
}

TEST(HeuristicGrid, JoinCellItems) {
  struct Case {
    const char* name;
    std::vector<TextItem> items;
    const char* expected;
  } cases[] = {
      {"words", {word("net", 0, 0), word("sales", 20, 0)}, "net sales"},
      {"open parenthesis", {word("(", 0, 0), word("12", 5, 0)}, "(12"},
      {"close parenthesis", {word("12", 0, 0), word(")", 10, 0)}, "12)"},
      {"hyphen", {word("well", 0, 0), word("-known", 20, 0)}, "well-known"},
      {"raised small script", {word("m", 0, 0, 10), word("2", 6, 3, 6)}, "m2"},
      {"same size other baseline", {word("a", 0, 0), word("b", 6, 3)}, "a b"},
      {"blank pieces skipped", {word(" ", 0, 0), word("x", 6, 0), word("", 9, 0)}, "x"},
  };
  for (const Case& c : cases) {
    std::vector<const TextItem*> refs;
    for (const TextItem& item : c.items) refs.push_back(&item);
    EXPECT_EQ(join_cell_items(refs), c.expected) << c.name;
  }
}

TEST(HeuristicGrid, NumberTests) {
  EXPECT_TRUE(is_numeric_text(" 1,234.5 "));
  EXPECT_FALSE(is_numeric_text("12%"));
  EXPECT_FALSE(is_numeric_text("-"));
  EXPECT_TRUE(all_short_numbers({"1", "12", ""}));
  EXPECT_FALSE(all_short_numbers({"123"}));
  EXPECT_FALSE(all_short_numbers({"a"}));
}

}  // namespace
}  // namespace morvath::tables
