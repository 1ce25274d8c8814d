#include "tables/text_aligned/prose_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvath {
namespace {

DetectedTable table_of(std::vector<std::vector<std::string>> cells, std::size_t columns) {
  DetectedTable t;
  t.column_positions.assign(columns, 0.0f);
  for (std::size_t c = 0; c < columns; ++c) t.column_positions[c] = 72.0f + 200.0f * static_cast<float>(c);
  for (std::size_t r = 0; r < cells.size(); ++r) t.row_positions.push_back(700.0f - 12.0f * static_cast<float>(r));
  t.cells = std::move(cells);
  return t;
}

const std::vector<std::vector<std::string>> two_columns_of_prose = {
    {"The committee reviewed every proposal and then", "Members of the public were invited to attend"},
    {"decided that the budget would be split across", "several sessions held over the following weeks"},
    {"three regional offices during the coming year", "and to bring their questions for the panel in"},
    {"", "writing before the final meeting of the season"},
};

TEST(ProseSplit, RunningTextCutIntoColumns) {
  EXPECT_TRUE(is_prose_split(table_of(two_columns_of_prose, 2)));
}

TEST(ProseSplit, KeptTables) {
  auto full = two_columns_of_prose;
  full[3][0] = "and the remaining funds go to the archive";
  EXPECT_FALSE(is_prose_split(table_of(full, 2))) << "every cell filled";

  auto one_column = two_columns_of_prose;
  for (auto& row : one_column) row[0] = row[0].empty() ? "" : "Finance review of the regional offices.";
  EXPECT_FALSE(is_prose_split(table_of(one_column, 2))) << "continuations in one column only";

  EXPECT_FALSE(is_prose_split(table_of(two_columns_of_prose, 4))) << "four columns";
  auto two_rows = table_of(two_columns_of_prose, 2);
  two_rows.row_positions.resize(2);
  EXPECT_FALSE(is_prose_split(two_rows)) << "two rows";
  auto kv = table_of(two_columns_of_prose, 2);
  kv.is_key_value_list = true;
  EXPECT_FALSE(is_prose_split(kv)) << "key-value list";

  auto header = two_columns_of_prose;
  header.insert(header.begin(), {"Minutes", "Public notice"});
  EXPECT_FALSE(is_prose_split(table_of(header, 2))) << "short header row";
}

TEST(ProseSplit, NumberedHeadings) {
  struct Case {
    const char* cell;
    bool expected;
  } cases[] = {
      {"1.2.3 Scope of the work", true},   {"12. Terms And Conditions", true}, {"1.2345 Scope of work", false},
      {"1.2 Scope", false},                {"1..2 Scope of work", false},      {"1.2 scope of the work", false},
      {"3 \u00c9tude des cas", true},      {"Scope of the work", false},       {"1.2.3.4.5 Scope of the work", false},
  };
  for (const Case& c : cases) EXPECT_EQ(row_has_numbered_heading({"", c.cell}), c.expected) << c.cell;
}

}  // namespace
}  // namespace morvath
