// Tables: rows of \intbl paragraphs, cell definitions, merges, header rows
// and nested tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/inlines.h"
#include "rtf_test_util.h"

namespace {

using namespace converter;
using rtf_test::md;
using rtf_test::read;

std::string doc(const std::string& body) { return "{\\rtf1\\ansi " + body + "}"; }

const Table& only_table(const Document& d, std::size_t index = 0) {
  static const Table none;
  EXPECT_GT(d.blocks.size(), index);
  if (d.blocks.size() <= index) return none;
  const auto* t = std::get_if<Table>(&d.blocks[index]);
  EXPECT_NE(t, nullptr);
  return t ? *t : none;
}

std::string cell_text(const TableCell& c) {
  std::string out;
  for (const Block& b : c.content) {
    if (const auto* p = std::get_if<Paragraph>(&b)) out += inlines_plain_text(p->content);
    if (std::holds_alternative<Table>(b)) out += "[table]";
  }
  return out;
}

TEST(RtfTable, RowsAndCells) {
  EXPECT_EQ(md("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell\\pard\\intbl B\\cell\\row\\pard after\\par"),
            "|  |  |\n| --- | --- |\n| A | B |\n\nafter");
  // Text after the last cell is one more cell; blank text is nothing.
  const Document d = read(doc("\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell C\\row"
                              "\\trowd\\cellx1000\\cellx2000\\intbl D\\cell E\\cell  \\row\\pard x\\par"));
  const Table& t = only_table(d);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].size(), 3u);
  EXPECT_EQ(cell_text(t.rows[0][2]), "C");
  EXPECT_EQ(cell_text(t.rows[1][1]), "E");
}

TEST(RtfTable, HeaderRowsStayUntilTheNextDefinition) {
  const Document d = read(doc("\\trowd\\trhdr\\cellx1000\\intbl H1\\cell\\row\\intbl H2\\cell\\row"
                              "\\trowd\\cellx1000\\intbl body\\cell\\row\\pard\\par"));
  const Table& t = only_table(d);
  EXPECT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.header_rows, 2u);
}

TEST(RtfTable, Merges) {
  const Document h = read(doc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000"
                              "\\intbl wide\\cell\\cell c\\cell\\row"
                              "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row\\pard\\par"));
  const Table& t = only_table(h);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0][0].col_span, 2u);
  EXPECT_TRUE(t.rows[0][1].covered);

  const Document v = read(doc("\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl tall\\cell b\\cell\\row"
                              "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row\\pard\\par"));
  const Table& tv = only_table(v);
  ASSERT_EQ(tv.rows.size(), 2u);
  EXPECT_EQ(tv.rows[0][0].row_span, 2u);
  EXPECT_TRUE(tv.rows[1][0].covered);
}

TEST(RtfTable, NestedTableGoesIntoItsCell) {
  const Document d = read(doc(
      "\\trowd\\cellx4000\\pard\\intbl outer"
      "\\par\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
      "\\pard\\intbl after\\cell\\row\\pard\\par"));
  const Table& t = only_table(d);
  ASSERT_EQ(t.rows.size(), 1u);
  ASSERT_EQ(t.rows[0].size(), 1u);
  EXPECT_EQ(cell_text(t.rows[0][0]), "outerafter[table]");
  const auto& inner = std::get<Table>(t.rows[0][0].content.back());
  ASSERT_EQ(inner.rows.size(), 1u);
  EXPECT_EQ(inner.rows[0].size(), 2u);
}

TEST(RtfTable, TablesEndAtPlainParagraphsAndAtTheEnd) {
  const Document two = read(doc("\\trowd\\cellx1000\\intbl a\\cell\\row\\pard between\\par"
                                "\\trowd\\cellx1000\\intbl b\\cell\\row\\pard\\par"));
  ASSERT_EQ(two.blocks.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Table>(two.blocks[0]));
  EXPECT_TRUE(std::holds_alternative<Table>(two.blocks[2]));

  // The input ends inside the row (its groups still open).
  const Document open = read("{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b");
  const Table& t = only_table(open);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].size(), 2u);

  // Rows with different definitions follow each other in one table.
  const Document one = read(doc("\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx5000\\intbl b\\cell\\row"));
  EXPECT_EQ(one.blocks.size(), 1u);
}

TEST(RtfTable, NestedCellsStillOpenAtTheEndKeepTheirText) {
  // Nested rows left open at the end land in the cell above them, depth by
  // depth, even where a depth between was skipped and has no row yet.
  const struct {
    const char* name;
    const char* body;
  } cases[] = {
      {"jump past the depths between", "\\trowd\\cellx1000\\intbl top\\cell\\row"
                                       "\\itap2\\itap3\\itap200 alpha\\nestcell beta\\nestcell\\nestrow"},
      {"row at the deepest left open", "\\trowd\\cellx1000\\intbl top\\cell\\row\\itap3 alpha\\nestcell beta"},
      {"deep cells after the outer cell", "\\trowd\\cellx1000\\intbl\\itap200 alpha\\nestcell\\nestrow"
                                          "\\itap1 top\\cell\\row\\itap4 beta\\nestcell\\nestrow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = md(c.body);
    for (const char* word : {"top", "alpha", "beta"}) EXPECT_NE(out.find(word), std::string::npos) << word << "\n" << out;
  }
}

TEST(RtfTable, DeepItapIsClamped) {
  // \itap beyond the builders' depths reads as the deepest one.
  const Document d = read(doc("\\trowd\\cellx1000\\intbl\\itap200 deep\\nestcell\\nestrow\\itap1 top\\cell\\row"));
  const Table& t = only_table(d);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_NE(cell_text(t.rows[0][0]).find("top"), std::string::npos);
}

}  // namespace
