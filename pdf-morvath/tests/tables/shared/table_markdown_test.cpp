#include "tables/shared/table_markdown.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/shared/key_value_list.h"

namespace morvath::tables {
namespace {

std::string pipe(CellRows cells) {
  DetectedTable table;
  table.cells = std::move(cells);
  return format_table_markdown(table);
}

std::string lines(CellRows cells) {
  DetectedTable table;
  table.cells = std::move(cells);
  table.is_key_value_list = true;
  return format_table_markdown(table);
}

TEST(TableMarkdown, PipeTables) {
  struct Case {
    const char* name;
    CellRows cells;
    const char* expected;
  } cases[] = {
      {"no rows", {}, ""},
      {"first row without cells", {{}, {"a", "b"}}, ""},
      {"one data row and a note", {{"Name", "Value"}, {"Alpha", "1"}, {"(1) Estimated"}},
       "| Name | Value |\n| --- | --- |\n| Alpha | 1 |\n\n(1) Estimated\n"},
      {"blank rows skipped, cells trimmed", {{" Name ", "Value"}, {"", " "}, {"Alpha", " 1 "}},
       "| Name | Value |\n| --- | --- |\n| Alpha | 1 |\n"},
      {"note first makes the next row the header",
       {{"Note: in thousands", ""}, {"Name", "Value"}, {"Alpha", "1"}, {"7) Source", "x"}},
       "| Name | Value |\n| --- | --- |\n| Alpha | 1 |\n\nNote: in thousands\n7) Source x\n"},
      {"(a) is no note", {{"Name", "Value"}, {"(a)", "x"}}, "| Name | Value |\n| --- | --- |\n| (a) | x |\n"},
      {"empty first cell with lower-case cells joins",
       {{"Name", "Kind", "Use"}, {"Alpha", "Big box", "Storage room"}, {"", "of wood", "and tools"}},
       "| Name | Kind | Use |\n| --- | --- | --- |\n| Alpha | Big box of wood | Storage room and tools |\n"},
      {"nothing joins the header row",
       {{"Name", "Kind", "Use"}, {"", "of wood", "and tools"}},
       "| Name | Kind | Use |\n| --- | --- | --- |\n|  | of wood | and tools |\n"},
      {"a short single value stays its own row",
       {{"Name", "Value"}, {"Alpha", "10"}, {"", "12.5"}},
       "| Name | Value |\n| --- | --- |\n| Alpha | 10 |\n|  | 12.5 |\n"},
      {"sparse lower-case continuation under a five-cell header",
       {{"A", "B", "C", "D", "E"}, {"Alpha", "one", "two", "", ""}, {"beta", "", "longer text", "", ""}},
       "| A | B | C | D | E |\n| --- | --- | --- | --- | --- |\n| Alpha beta | one | two longer text |  |  |\n"},
      {"same fill joins only after an open first cell",
       {{"A", "B", "C", "D", "E"}, {"Alpha", "", "two", "", ""}, {"beta", "", "longer text", "", ""}},
       "| A | B | C | D | E |\n| --- | --- | --- | --- | --- |\n| Alpha |  | two |  |  |\n| beta |  | longer text |  |  |\n"},
      {"open first cell",
       {{"A", "B", "C", "D", "E"}, {"Alpha and", "", "two", "", ""}, {"beta", "", "longer text", "", ""}},
       "| A | B | C | D | E |\n| --- | --- | --- | --- | --- |\n| Alpha and beta |  | two longer text |  |  |\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(pipe(c.cells), c.expected) << c.name;
}

// Faults of the plain rules, mended.
TEST(TableMarkdown, NoCellTextIsLostOrBreaksTheTable) {
  // Notes alone are still written: their items were taken by the table.
  EXPECT_EQ(pipe({{"(1) First"}, {"Note: second"}}), "(1) First\nNote: second\n");
  // A joined row's extra cells go to the previous row's last cell.
  EXPECT_EQ(pipe({{"Name", "Kind"}, {"Alpha", "Box"}, {"Beta", "Bag"}, {"", "of wood", "and nails"}}),
            "| Name | Kind |\n| --- | --- |\n| Alpha | Box |\n| Beta | Bag of wood and nails |\n");
  // A '|' or a line break inside a cell would split the cell or end the row.
  EXPECT_EQ(pipe({{"Name", "Value"}, {"a|b", "one\ntwo\r\nthree"}}),
            "| Name | Value |\n| --- | --- |\n| a\\|b | one two three |\n");
  // Cells past the header's count are cut by readers: the header is padded.
  EXPECT_EQ(pipe({{"Name", "Value"}, {"Alpha", "1", "2"}}), "| Name | Value |  |\n| --- | --- | --- |\n| Alpha | 1 | 2 |\n");
  // The short last line of a wrapped cell stays with its row when the line
  // above ends in a hyphen or leaves a parenthesis open; a short value
  // under a closed cell is a row of its own.
  EXPECT_EQ(pipe({{"Day", "Event"}, {"4", "Alpha"}, {"7", "Born (1812-"}, {"", "1870)"}, {"8", "Beta (x)"}, {"", "12.5"}}),
            "| Day | Event |\n| --- | --- |\n| 4 | Alpha |\n| 7 | Born (1812- 1870) |\n| 8 | Beta (x) |\n|  | 12.5 |\n");
  // Cells are set off by a space each side and every row is as wide as the
  // widest, as the document writer writes its tables.
  EXPECT_EQ(pipe({{"Name", "Kind", "Use"}, {"Alpha"}, {"Beta", "", "x"}}),
            "| Name | Kind | Use |\n| --- | --- | --- |\n| Alpha |  |  |\n| Beta |  | x |\n");
}

TEST(TableMarkdown, KeyValueLines) {
  struct Case {
    const char* name;
    CellRows cells;
    const char* expected;
  } cases[] = {
      {"leader dropped from the label", {{"Input voltage", ".........", "VCC-3"}}, "Input voltage\tVCC-3\n"},
      {"value only in the first cell", {{"Alone", "", ""}}, "Alone\n"},
      {"prose last cell", {{"Label", "some prose"}}, "Label some prose\n"},
      {"five digits", {{"Label", "12345"}}, "Label 12345\n"},
      {"nine bytes", {{"Label", "A12345678"}}, "Label A12345678\n"},
      {"lower case", {{"Label", "Vcc3"}}, "Label Vcc3\n"},
      {"roman", {{"Label", "IV"}}, "Label\tIV\n"},
      {"four digits", {{"Label", "1234"}}, "Label\t1234\n"},
      {"code", {{"Label", "A-12"}}, "Label\tA-12\n"},
      {"capital code", {{"Label", "R12"}}, "Label\tR12\n"},
      {"empty row", {{"", " "}}, ""},
      {"value with empty label", {{"", "......", "12"}}, "12\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.cells), c.expected) << c.name;
}

TEST(TableMarkdown, CellTests) {
  EXPECT_TRUE(is_heading_like_cell("Total sales"));
  EXPECT_TRUE(is_heading_like_cell("2.1 scope"));
  EXPECT_FALSE(is_heading_like_cell("Ab"));
  EXPECT_FALSE(is_heading_like_cell("Total sales:"));
  EXPECT_FALSE(is_heading_like_cell("lower case"));
  EXPECT_FALSE(is_heading_like_cell("One two three four five six seven"));
  EXPECT_EQ(count_words_with_letters("a 12 b3 ..."), 2u);
  for (const char* yes : {"1.", "12)", "3-", " 4:"}) EXPECT_TRUE(starts_with_item_number(yes)) << yes;
  for (const char* no : {"1234.", "1", "a.", "1 ."}) EXPECT_FALSE(starts_with_item_number(no)) << no;
  EXPECT_EQ(join_label_cells({"Scope", "", " ..... ", "here"}), "Scope here");
}

}  // namespace
}  // namespace morvath::tables
