#include "tables/shared/key_value_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morvath::tables {
namespace {

TEST(KeyValueList, Verdicts) {
  struct Case {
    const char* name;
    CellRows cells;
    bool expected;
  } cases[] = {
      {"no rows", {}, false},
      {"label with leader and value", {{"Scope ........", "3"}, {"Terms ........", "5"}, {"Plain", "text"}}, true},
      {"leader cell after a letter cell", {{"Scope", "........", "3"}, {"Terms", "........", "5"}}, true},
      {"leader cell first has no letter before it", {{"........", "Scope", "12"}, {"a", "b", "c"}, {"a", "b", "c"}}, false},
      {"leader text in the only cell has no value cell", {{"Scope ........ 3"}}, false},
      {"lower-case suffix is no value", {{"Part ....", "12a"}}, false},
      {"capital suffix is a value", {{"Part ....", "12A"}}, true},
      {"comma list is a value", {{"Pages ....", "1, 2, 3"}}, true},
      {"comma piece over four digits", {{"Pages ....", "1234, 56789"}}, false},
      {"section-numbered contents",
       {{"2.1 Scope", "4"}, {"2.2 Terms", "5"}, {"2.3 Units", "7"}, {"3.1 Method", "9"}},
       true},
      {"running count beside one-word labels",
       {{"Alpha", "1"}, {"Beta", "2"}, {"Gamma", "3"}, {"Delta", "4"}, {"Epsilon", "5"}},
       false},
      {"running count beside two-word labels",
       {{"Alpha one", "1"}, {"Beta two", "2"}, {"Gamma three", "3"}, {"Delta four", "4"}, {"Epsilon five", "5"}},
       true},
      {"page numbers beside one-word labels",
       {{"Alpha", "3"}, {"Beta", "7"}, {"Gamma", "12"}, {"Delta", "15"}, {"Epsilon", "20"}},
       true},
      {"falling numbers", {{"Alpha", "20"}, {"Beta", "15"}, {"Gamma", "12"}, {"Delta", "7"}, {"Epsilon", "3"}}, false},
      {"four columns never by page numbers",
       {{"A b", "x", "y", "1"}, {"C d", "x", "y", "3"}, {"E f", "x", "y", "5"}, {"G h", "x", "y", "7"}, {"I j", "x", "y", "9"}},
       false},
      {"dot leaders", {{"Intro ..... 1", "Body ..... 5"}, {"End ..... 9", "x"}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_key_value_list(c.cells), c.expected) << c.name;
}

TEST(KeyValueList, ConstructorStoresTheVerdict) {
  const DetectedTable table = detected_table_new({1, 2}, {10}, {{"Scope ....", "3"}}, {4, 5});
  EXPECT_TRUE(table.is_key_value_list);
  EXPECT_EQ(table.column_positions, (std::vector<float>{1, 2}));
  EXPECT_EQ(table.item_indices, (std::vector<std::size_t>{4, 5}));
  EXPECT_FALSE(detected_table_new({}, {}, {{"Name", "Value"}}, {}).is_key_value_list);
}

TEST(KeyValueList, CellNumbersAndRomanNumerals) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> number;
  } numbers[] = {{"0042", 42}, {"12345", std::nullopt}, {" iv ", 4}, {"IIII", std::nullopt},
                 {"", std::nullopt}, {"XII", 12},     {"x1", std::nullopt}};
  for (const Case& c : numbers) EXPECT_EQ(parse_cell_number(c.text), c.number) << c.text;

  struct Roman {
    const char* text;
    bool valid;
    std::uint32_t value;
  } romans[] = {{"xlix", true, 49},  {"il", false, 0},   {"cccxcix", true, 399}, {"mm", false, 0},
                {"iv", true, 4},     {"xl", true, 40},   {"ix", true, 9},        {"iiii", false, 0},
                {"vx", false, 0},    {"ic", false, 0},   {"ccclxxxviii", false, 0}, {"", false, 0}};
  for (const Roman& r : romans) {
    const RomanNumeral got = is_roman_numeral(r.text);
    EXPECT_EQ(got.valid, r.valid) << r.text;
    if (r.valid) { EXPECT_EQ(got.value, r.value) << r.text; }
  }
}

}  // namespace
}  // namespace morvath::tables
