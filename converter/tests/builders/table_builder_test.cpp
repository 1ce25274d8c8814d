#include <gtest/gtest.h>

#include "builders/table_builder.h"

namespace converter {
namespace {

std::vector<Block> para(std::string s) {
  Text t;
  t.text = std::move(s);
  return {Paragraph{{Inline{t}}}};
}

// Compact picture of a row: "t:x/cs,rs" for content "x", "f" filler, "c:r,c" covered.
std::string shape(const TableRow& row) {
  std::string out;
  for (const TableCell& cell : row) {
    if (!out.empty()) out += ' ';
    if (cell.covered) {
      out += 'c';
      out += std::to_string(cell.origin_row);
      out += std::to_string(cell.origin_col);
      continue;
    }
    if (cell.content.empty() && cell.col_span == 0 && cell.row_span == 0) {
      out += "f";
      continue;
    }
    std::string text;
    if (!cell.content.empty()) {
      if (const auto* p = std::get_if<Paragraph>(&cell.content[0].variant()); p && !p->content.empty()) {
        if (const auto* t = std::get_if<Text>(&p->content[0].variant())) text = t->text;
      }
    }
    out += text + "/" + std::to_string(cell.col_span) + "," + std::to_string(cell.row_span);
  }
  return out;
}

std::vector<std::string> shapes(const Table& table) {
  std::vector<std::string> out;
  for (const TableRow& row : table.rows) out.push_back(shape(row));
  return out;
}

void place(TableBuilder& b, std::string s, std::uint32_t cs = 1, std::uint32_t rs = 1) {
  ASSERT_TRUE(place_table_cell(b, para(std::move(s)), cs, rs));
}

TEST(TableBuilder, EmptyBuilderGivesNoRows) {
  Table t = finish_table(TableBuilder{});
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(t.header_rows, 0u);
  EXPECT_FALSE(t.unwrap_single_cell);
}

TEST(TableBuilder, ZeroSpansAreOneByOneAndFree) {
  TableBuilder b;
  place(b, "a", 0, 0);
  EXPECT_EQ(b.expansion, 0u);
  EXPECT_EQ(shapes(finish_table(std::move(b))), std::vector<std::string>{"a/1,1"});
}

TEST(TableBuilder, ColumnSpanStopsAtPositionCoveredFromAbove) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  place(b, "c", 1, 2);
  place(b, "d");
  start_table_row(b);
  place(b, "x");
  place(b, "y", 3);  // column 2 is covered by "c"
  EXPECT_EQ(shape(b.rows[1]), "x/1,1 y/1,1");
  place(b, "z");  // the covered slot comes first
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 c/1,2 d/1,1", "x/1,1 y/1,1 c02 z/1,1"}));
}

TEST(TableBuilder, FinishClampsAndFillsSpans) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  place(b, "wide", 4);
  start_table_row(b);
  place(b, "tall", 1, 3);
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 wide/4,1 c02 c02 c02", "tall/1,1"}));
}

TEST(TableBuilder, FillerBeforeCoveredPositionPastRowEnd) {
  TableBuilder b;
  start_table_row(b);
  place(b, "a");
  place(b, "b");
  place(b, "c");
  place(b, "d", 1, 2);
  start_table_row(b);
  place(b, "x");
  place(b, "y");
  EXPECT_EQ(shapes(finish_table(std::move(b))),
            (std::vector<std::string>{"a/1,1 b/1,1 c/1,1 d/1,2", "x/1,1 y/1,1 f c03"}));
}

TEST(TableBuilder, PushTableCell) {
  TableBuilder b;
  EXPECT_FALSE(push_table_cell(b));  // opens the first row
  place(b, "a", 1, 2);
  start_table_row(b);
  EXPECT_FALSE(push_table_cell(b));  // column 0 of row 1 is not covered: "a" is at column 1
  EXPECT_TRUE(push_table_cell(b));
  place(b, "z");
  EXPECT_EQ(shapes(finish_table(std::move(b))), (std::vector<std::string>{"f a/1,2", "f c01 z/1,1"}));
}

TEST(TableBuilder, TrailingRowOfCoveredSlots) {
  for (bool keeps : {false, true}) {
    TableBuilder b;
    b.covered_keeps_row = keeps;
    start_table_row(b);
    place(b, "a", 1, 2);
    place(b, "b");
    start_table_row(b);
    push_table_cell(b);
    const auto got = shapes(finish_table(std::move(b)));
    if (keeps) {
      EXPECT_EQ(got, (std::vector<std::string>{"a/1,2 b/1,1", "c00"}));
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"a/1,1 b/1,1"}));
    }
  }
}

TEST(TableBuilder, TrailingBlankRows) {
  Text spaces;
  spaces.text = " \t\xC2\xA0";
  Table nested;
  struct Case {
    const char* name;
    std::vector<Block> last_cell;
    bool kept;
  };
  const Case cases[] = {
      {"white space", {Paragraph{{Inline{spaces}}}}, false},
      {"bookmark and line break", {Paragraph{{Bookmark{"b"}, LineBreak{}}}}, false},
      {"no blocks", {}, false},
      {"two blank paragraphs", {Paragraph{}, Paragraph{{Inline{spaces}}}}, false},
      {"image", {Paragraph{{Image{"", std::nullopt}}}}, true},
      {"nested table", {Block{nested}}, true},
      {"code block", {Code{"", std::nullopt}}, true},
  };
  for (const Case& c : cases) {
    TableBuilder b;
    start_table_row(b);
    place(b, "");  // a leading blank row stays
    start_table_row(b);
    place(b, "a");
    start_table_row(b);
    place(b, "");  // stays only while a row after it stays
    start_table_row(b);
    ASSERT_TRUE(place_table_cell(b, c.last_cell));
    start_table_row(b);  // an empty row at the end
    const Table t = finish_table(std::move(b));
    EXPECT_EQ(t.rows.size(), c.kept ? 4u : 2u) << c.name;  // the inner blank row goes with it
  }
}

TEST(TableBuilder, RowsKeepTheirOwnLengths) {
  TableBuilder b;
  place(b, "a");
  place(b, "b");
  place(b, "c");
  start_table_row(b);
  place(b, "d");
  EXPECT_EQ(shapes(finish_table(std::move(b))), (std::vector<std::string>{"a/1,1 b/1,1 c/1,1", "d/1,1"}));
}

TEST(TableBuilder, ClaimsOnRowsThatNeverCameAreDropped) {
  TableBuilder b;
  place(b, "a", 2, 5);
  const Table t = finish_table(std::move(b));
  EXPECT_EQ(shapes(t), std::vector<std::string>{"a/2,1 c00"});
}

TEST(TableBuilder, ExpansionBudgetEdge) {
  const ConvertError limit = ConvertError::resource_limit("max_expansion", "table span expansion exceeds the content budget");
  TableBuilder b;
  place(b, "a");
  place(b, "b", 1, 2);  // costs 1
  start_table_row(b);
  // Costs 3999999 as requested, though column 1 clamps it to one column.
  place(b, "x", 4000000);
  EXPECT_EQ(b.expansion, 4000000u);
  place(b, "y");  // 1x1 spends nothing: exactly at the limit is accepted
  auto over = place_table_cell(b, para("z"), 2, 1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), limit);
  EXPECT_EQ(shape(b.rows[1]), "x/1,1 c01 y/1,1");  // the refused cell is dropped
}

TEST(TableBuilder, HugeSpanRefusedBeforeAnythingIsRegistered) {
  TableBuilder b;
  auto r = place_table_cell(b, para("x"), 65535, 65535);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().get_if<errors::ResourceLimit>()->limit, "max_expansion");
  EXPECT_TRUE(b.claims_here.empty());
  EXPECT_TRUE(b.rows.empty());
  // The largest spans the model can carry saturate nothing and fail the same way.
  TableBuilder c;
  EXPECT_FALSE(place_table_cell(c, {}, UINT32_MAX, UINT32_MAX));
  EXPECT_TRUE(c.claims_here.empty());
  EXPECT_TRUE(c.rows.empty());
}

TEST(TableBuilder, ModestSpanExpands) {
  TableBuilder b;
  place(b, "big", 100, 100);
  for (int r = 1; r < 100; ++r) {
    start_table_row(b);
    for (int c = 0; c < 100; ++c) EXPECT_TRUE(push_table_cell(b));
  }
  const Table t = finish_table(std::move(b));
  ASSERT_EQ(t.rows.size(), 1u);  // rows holding only covered slots are trailing blanks
  EXPECT_EQ(t.rows[0].size(), 100u);
  EXPECT_EQ(t.rows[0][0].row_span, 1u);
  EXPECT_EQ(t.rows[0][0].col_span, 100u);
}

TEST(TableBuilder, TableFromRowsIgnoresSpans) {
  TableCell spanning;
  spanning.content = para("a");
  spanning.col_span = 3;
  spanning.row_span = 2;
  TableCell plain;
  plain.content = para("b");
  const Table t = table_from_rows({{spanning, plain}, {plain}}, 1);
  EXPECT_EQ(shapes(t), (std::vector<std::string>{"a/1,1 b/1,1", "b/1,1"}));
  EXPECT_EQ(t.header_rows, 1u);
}

}  // namespace
}  // namespace converter
