#include <gtest/gtest.h>

#include "docx_test_util.h"

namespace {

using namespace docx_test;

std::string tc(std::string_view text, std::string_view tcpr = "") {
  std::string out = "<w:tc>";
  if (!tcpr.empty()) out += "<w:tcPr>" + std::string(tcpr) + "</w:tcPr>";
  return out + para(text) + "</w:tc>";
}
std::string tr(std::string_view cells, std::string_view trpr = "") {
  std::string out = "<w:tr>";
  if (!trpr.empty()) out += "<w:trPr>" + std::string(trpr) + "</w:trPr>";
  return out + std::string(cells) + "</w:tr>";
}
std::string tbl(std::string_view rows) { return "<w:tbl><w:tblGrid/>" + std::string(rows) + "</w:tbl>"; }

TEST(DocxTable, GridSpansMergesAndFillers) {
  struct Case {
    const char* name;
    std::string rows;
    const char* expected;
  };
  const Case cases[] = {
      {"grid before and after",
       tr(tc("a") + tc("b"), R"(<w:gridBefore w:val="2"/><w:gridAfter w:val="1"/>)") + tr(tc("c") + tc("d") + tc("e") + tc("f") + tc("g")),
       "T0[||P(a)|P(b)| / P(c)|P(d)|P(e)|P(f)|P(g)]"},
      {"span values", tr(tc("a", R"(<w:gridSpan w:val="0"/>)") + tc("b", R"(<w:gridSpan w:val="x"/>)") + tc("c", R"(<w:gridSpan w:val="2"/>)")) +
                          tr(tc("1") + tc("2") + tc("3") + tc("4")),
       "T0[P(a)|P(b)|P(c){2x1}|^ / P(1)|P(2)|P(3)|P(4)]"},
      {"vertical merge", tr(tc("a", R"(<w:vMerge w:val="restart"/>)") + tc("x")) + tr(tc("b", "<w:vMerge/>") + tc("y")) +
                             tr(tc("c", R"(<w:vMerge w:val="continue"/>)") + tc("z")),
       "T0[P(a){1x3}|P(x) / ^|P(y) / ^|P(z)]"},
      {"merge in the first row", tr(tc("a", "<w:vMerge/>") + tc("x")) + tr(tc("b", "<w:vMerge/>") + tc("y")),
       "T1[P(a)|P(x) / P(b)|P(y)]"},
      {"merge under a wide owner", tr(tc("o") + tc("a", R"(<w:gridSpan w:val="2"/><w:vMerge w:val="restart"/>)")) +
                                       tr(tc("p") + tc("b", R"(<w:gridSpan w:val="2"/><w:vMerge/>)")),
       "T0[P(o)|P(a){2x2}|^ / P(p)|^|^]"},
      {"horizontal merge", tr(tc("a") + tc("b", "<w:hMerge/>") + tc("c", R"(<w:hMerge w:val="restart"/>)")) +
                               tr(tc("1") + tc("2") + tc("3")),
       "T0[P(a) P(b){2x1}|^|P(c) / P(1)|P(2)|P(3)]"},
      {"horizontal merge into a filler", tr(tc("a", "<w:hMerge/>"), R"(<w:gridBefore w:val="1"/>)") + tr(tc("1") + tc("2")),
       "T0[P(a){2x1}|^ / P(1)|P(2)]"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(read_body(tbl(c.rows)).blocks), c.expected) << c.name;
}

TEST(DocxTable, DeclaredHeaderRows) {
  struct Case {
    std::string marks[3];
    std::size_t expected;
  };
  const std::string on = "<w:tblHeader/>";
  const Case cases[] = {
      {{on, on, ""}, 2},
      {{on, "", on}, 1},
      {{R"(<w:tblHeader w:val="false"/>)", "", ""}, 0},
      {{on, on, on}, 3},
  };
  for (const Case& c : cases) {
    std::string rows;
    for (int r = 0; r < 3; ++r) rows += tr(tc("10") + tc("20"), c.marks[r]);
    const Document doc = read_body(tbl(rows));
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(std::get<Table>(doc.blocks[0]).header_rows, c.expected);
  }
}

TEST(DocxTable, CellsHoldBlocksAndListsCloseInside) {
  DocxLayout layout;
  layout.numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
  const std::string item = para("i", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)");
  const std::string inner = tbl(tr(tc("n")));
  layout.body =
      item +
      tbl(tr("<w:tc>" + item + "</w:tc><w:tc>" + inner + "</w:tc><w:tc><w:p/></w:tc>") +
          tr(tc("x") + tc("y") + tc("z"))) +
      item +
      tbl(tr("<w:sdt><w:sdtContent>" + tc("s") + "</w:sdtContent></w:sdt><w:customXml>" + tc("t") + "</w:customXml>"));
  EXPECT_EQ(describe(read_ok(layout).blocks),
            "L*@1[P(i)] T0[L*@1[P(i)]|T0[P(n)]| / P(x)|P(y)|P(z)] L*@1[P(i)] T0[P(s)|P(t)]");
}

TEST(DocxTable, RowsInsideContentControlsAndCustomXml) {
  // Word's repeating sections wrap rows in content controls at table level;
  // their rows are rows of the table, header marks and merges included.
  const std::string head = "<w:tblHeader/>";
  const std::string rows = "<w:sdt><w:sdtPr/><w:sdtContent>" + tr(tc("h1") + tc("h2"), head) +
                           "<w:sdt><w:sdtContent>" + tr(tc("a", R"(<w:vMerge w:val="restart"/>)") + tc("b"), head) +
                           "</w:sdtContent></w:sdt></w:sdtContent></w:sdt><w:customXml>" +
                           tr(tc("", "<w:vMerge/>") + tc("c")) + "</w:customXml><w:sdt/>" + tr(tc("d") + tc("e"));
  EXPECT_EQ(describe(read_body(tbl(rows)).blocks), "T2[P(h1)|P(h2) / P(a){1x2}|P(b) / ^|P(c) / P(d)|P(e)]");
}

TEST(DocxTable, GridFillersSpendNoExpansionButOutput) {
  // Each row asks for 2000 empty positions: 1x1 cells that add nothing to
  // the span expansion. They are charged before any is made, so an
  // output budget too small for them ends the table at once.
  std::string rows;
  const std::string row = tr(tc("a"), R"(<w:gridBefore w:val="1000"/><w:gridAfter w:val="1000"/>)");
  for (int i = 0; i < 2100; ++i) rows += row;
  DocxLayout layout;
  layout.body = tbl(rows);
  const auto bytes = test_support::build_docx(layout);
  OutputBudget budget(std::uint64_t{1} << 20);
  const auto doc = read_docx(ByteView(bytes.data(), bytes.size()), budget);
  ASSERT_FALSE(doc.has_value());
  const auto* limit = doc.error().get_if<errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr) << doc.error().debug_string();
  EXPECT_EQ(limit->limit, "max_output_bytes");
  EXPECT_NE(limit->detail.find("table grid fillers"), std::string::npos) << limit->detail;
}

TEST(DocxTable, GridFillersAreChargedAsCells) {
  // Rows of 1000 empty positions before one cell. Their Markdown ("  |"
  // each) fits a 1 MiB budget at 100 rows, their cells in the document do
  // not: the table ends before any filler is made.
  struct Case {
    int rows;
    bool fits;
  };
  for (const Case& c : {Case{10, true}, Case{100, false}}) {
    std::string rows;
    for (int i = 0; i < c.rows; ++i) rows += tr(tc("a"), R"(<w:gridBefore w:val="1000"/>)");
    DocxLayout layout;
    layout.body = tbl(rows);
    const auto bytes = test_support::build_docx(layout);
    OutputBudget budget(std::uint64_t{1} << 20);
    const auto doc = read_docx(ByteView(bytes.data(), bytes.size()), budget);
    if (c.fits) {
      ASSERT_TRUE(doc.has_value()) << doc.error().debug_string();
      ASSERT_EQ(doc->blocks.size(), 1u);
      const Table& table = std::get<Table>(doc->blocks[0]);
      ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(c.rows));
      EXPECT_EQ(table.rows[0].size(), 1001u);
      continue;
    }
    ASSERT_FALSE(doc.has_value()) << c.rows;
    const auto* limit = doc.error().get_if<errors::ResourceLimit>();
    ASSERT_NE(limit, nullptr) << doc.error().debug_string();
    EXPECT_EQ(limit->limit, "max_output_bytes");
    EXPECT_NE(limit->detail.find("table grid fillers"), std::string::npos) << limit->detail;
  }
}

TEST(DocxTable, HostileSpansHitTheExpansionBudget) {
  DocxLayout layout;
  // Spans count against the same budget.
  std::string wide;
  const std::string wide_row = tr(tc("a", R"(<w:gridSpan w:val="1000"/><w:vMerge w:val="restart"/>)"));
  for (int i = 0; i < 4100; ++i) wide += wide_row;
  layout.body = tbl(wide);
  const auto doc2 = read(layout);
  ASSERT_FALSE(doc2.has_value());
  EXPECT_EQ(doc2.error().kind(), ConvertError::Kind::ResourceLimit);
}

}  // namespace
