// Tables and sheets: repeats, spans, budgets, typed values, header rows and
// checkbox controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_limits.h"
#include "formats/odf/cell_values.h"
#include "model/inlines.h"
#include "odf_test_util.h"

namespace {

using namespace converter;
using odf_test::content_xml;

// A spreadsheet package with only content.xml and the spreadsheet mimetype.
test_support::ZipBytes spreadsheet(std::string_view body) {
  odf_test::Package package;
  package.mimetype = "application/vnd.oasis.opendocument.spreadsheet";
  package.add("content.xml", content_xml("spreadsheet", body));
  return package.build();
}

// A named sheet, "S" by default, around the given rows.
std::string sheet(std::string_view rows, std::string_view name = "S") {
  return "<table:table table:name=\"" + std::string(name) + "\">" + std::string(rows) + "</table:table>";
}
// A cell holding one paragraph; attributes are pasted verbatim.
std::string cell(std::string_view text, std::string_view attrs = "") {
  return "<table:table-cell " + std::string(attrs) + "><text:p>" + std::string(text) + "</text:p></table:table-cell>";
}
// A cell with no content, so it can be dropped as trailing or kept as a filler.
std::string empty_cell(std::string_view attrs = "") { return "<table:table-cell " + std::string(attrs) + "/>"; }
std::string row(std::string_view cells, std::string_view attrs = "") {
  return "<table:table-row " + std::string(attrs) + ">" + std::string(cells) + "</table:table-row>";
}

// On failure this records it and returns an empty `Document`, which `grid` turns into an empty
// grid.
Document sheet_doc(std::string_view rows) {
  auto doc = odf_test::parse(spreadsheet(sheet(rows)));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  return doc ? std::move(*doc) : Document{};
}

// Each row as cell texts; covered slots show as "^", fillers as "~".
std::vector<std::vector<std::string>> grid(const Document& doc) {
  std::vector<std::vector<std::string>> out;
  // A parse that failed leaves no blocks, which gives an empty grid.
  if (doc.blocks.empty()) return out;
  // Only the first block is read, and it must be a `Table` or `std::get` throws.
  const auto& table = std::get<Table>(doc.blocks.at(0));
  for (const TableRow& r : table.rows) {
    std::vector<std::string> texts;
    for (const TableCell& c : r) {
      if (c.covered) {
        texts.emplace_back("^");
      } else if (c.col_span == 0) {
        texts.emplace_back("~");
      } else {
        // Joins the plain text of paragraph blocks only, so a nested table adds nothing to the
        // cell's text.
        std::string t;
        for (const Block& b : c.content) {
          if (const auto* p = std::get_if<Paragraph>(&b)) t += inlines_plain_text(p->content);
        }
        texts.push_back(t);
      }
    }
    out.push_back(texts);
  }
  return out;
}

using Grid = std::vector<std::vector<std::string>>;

// Trailing empty rows and cells are dropped, even 1048570 of them. Empty rows between content
// expand to three rows without cells, because their nine cells would be trailing. Leading empty
// cells expand to "". Text cells repeat 3 × 2. Covered slots read "^".
TEST(OdfTables, RepeatsExpandOnlyWhereContentFollows) {
  const struct {
    const char* what;
    std::string rows;
    Grid expected;
  } cases[] = {
      {"trailing empty rows", row(cell("a")) + row(empty_cell(), "table:number-rows-repeated=\"1048570\""), {{"a"}}},
      {"empty rows between", row(cell("a")) + row(empty_cell("table:number-columns-repeated=\"9\""),
                                                  "table:number-rows-repeated=\"3\"") + row(cell("b")),
       {{"a"}, {}, {}, {}, {"b"}}},
      {"trailing empty cells", row(cell("a") + empty_cell("table:number-columns-repeated=\"16000\"")), {{"a"}}},
      {"empty cells before text", row(empty_cell("table:number-columns-repeated=\"5\"") + cell("t")),
       {{"", "", "", "", "", "t"}}},
      {"text repeated", row(cell("x", "table:number-columns-repeated=\"3\""), "table:number-rows-repeated=\"2\""),
       {{"x", "x", "x"}, {"x", "x", "x"}}},
      {"spans", row(cell("wide", "table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\"") +
                    "<table:covered-table-cell/>" + cell("c")) +
                    row("<table:covered-table-cell table:number-columns-repeated=\"2\"/>" + cell("d")),
       {{"wide", "^", "c"}, {"^", "^", "d"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(grid(sheet_doc(c.rows)), c.expected) << c.what;

  // Repeated copies are independent values.
  Document doc = sheet_doc(row(cell("x", "table:number-columns-repeated=\"2\"")));
  const auto& table = std::get<Table>(doc.blocks[0]);
  EXPECT_EQ(table.rows[0][0], table.rows[0][1]);
  EXPECT_NE(&table.rows[0][0].content, &table.rows[0][1].content);
}

// Only a plain positive decimal count, optionally with "+", repeats the cell. Zero, negative
// values, trailing letters, empty text and an overflowing number all give one copy.
TEST(OdfTables, RepeatAttributesReadStrictly) {
  const struct {
    const char* value;
    std::size_t copies;
  } cases[] = {{"0", 1}, {"-3", 1}, {"+3", 3}, {"3x", 1}, {"", 1}, {"99999999999999999999999", 1}};
  for (const auto& c : cases) {
    Document doc = sheet_doc(row(cell("v", std::string("table:number-columns-repeated=\"") + c.value + "\"")));
    ASSERT_EQ(grid(doc).size(), 1u) << c.value;
    EXPECT_EQ(grid(doc)[0].size(), c.copies) << c.value;
  }
}

// Traced at the edge: 3999999 empty rows plus one content row, 4000000 rows, pass, while one more
// fails. 1000 cells × 5000 rows is 5000000 and fails. 1000 bytes × 70000 copies fails the
// text-bytes budget instead. A trailing blank run is never expanded, so it passes.
TEST(OdfTables, BudgetsEndRepeatsBeforeTheyAreMade) {
  const ConvertError repeat = ConvertError::resource_limit(limits::name::max_expansion,
                                                           "table repeat expansion exceeds the content budget");
  const ConvertError text = ConvertError::resource_limit(
      limits::name::max_expansion_text_bytes, "table repeat expansion duplicates more text than the budget");
  const std::string kilobyte(1000, 'k');
  const struct {
    const char* what;
    std::string rows;
    std::optional<ConvertError> error;
  } cases[] = {
      {"wide text cell", row(cell("x", "table:number-columns-repeated=\"5000000\"")), repeat},
      {"wide blank cell at the end", row(cell("x") + empty_cell("table:number-columns-repeated=\"5000000\"")),
       std::nullopt},
      {"tall row", row(cell("x"), "table:number-rows-repeated=\"4000002\""), repeat},
      {"row of many cells repeated", row(cell("x", "table:number-columns-repeated=\"1000\""),
                                         "table:number-rows-repeated=\"5000\""), repeat},
      {"covered cells", row("<table:covered-table-cell table:number-columns-repeated=\"4000001\"/>"), repeat},
      {"empty rows before content", row(empty_cell(), "table:number-rows-repeated=\"4000001\"") + row(cell("x")),
       repeat},
      {"duplicated text", row(cell(kilobyte, "table:number-columns-repeated=\"70000\"")), text},
      {"exactly the budget", row(empty_cell(), "table:number-rows-repeated=\"3999999\"") + row(cell("x")),
       std::nullopt},
      {"one past the budget", row(empty_cell(), "table:number-rows-repeated=\"4000000\"") + row(cell("x")), repeat},
  };
  for (const auto& c : cases) {
    auto doc = odf_test::parse(spreadsheet(sheet(c.rows)));
    if (c.error) {
      ASSERT_FALSE(doc) << c.what;
      EXPECT_EQ(doc.error(), *c.error) << c.what;
    } else {
      EXPECT_TRUE(doc) << c.what << ": " << (doc ? "" : doc.error().debug_string());
    }
  }
  // Each sheet has budgets of its own.
  const std::string half = row(empty_cell(), "table:number-rows-repeated=\"2100000\"") + row(cell("x"));
  // Each half is 2100001 rows. Together that is over the single-sheet edge found above, yet the
  // parse succeeds because each sheet counts on its own.
  EXPECT_TRUE(odf_test::parse(spreadsheet(sheet(half, "a") + sheet(half, "b"))));
}

// A cell's own text wins over its value ("three"), but an empty paragraph gives way to the value.
// Floats print without exponents. Unparsable text, "-inf" and "NaN" give "", while 1e400 gives
// "inf". Percentages are multiplied by 100, so 0.07 shows as 7.000000000000001. Only "true" is
// TRUE, and void ignores its value.
TEST(OdfTables, ValueTexts) {
  const struct {
    std::string cell;
    std::string text;
  } cases[] = {
      {cell("", "office:value-type=\"float\" office:value=\"3\""), "3"},
      {cell("three", "office:value-type=\"float\" office:value=\"3\""), "three"},
      {empty_cell("office:value-type=\"float\" office:value=\"-1234.25\""), "-1234.25"},
      {empty_cell("office:value-type=\"float\" office:value=\"1e21\""), "1000000000000000000000"},
      {empty_cell("office:value-type=\"float\" office:value=\"1e-7\""), "0.0000001"},
      {empty_cell("office:value-type=\"float\" office:value=\"abc\""), ""},
      {empty_cell("office:value-type=\"float\" office:value=\"-inf\""), ""},
      {empty_cell("office:value-type=\"float\" office:value=\"NaN\""), ""},
      {empty_cell("office:value-type=\"float\" office:value=\"-.5e1\""), "-5"},
      {empty_cell("office:value-type=\"float\" office:value=\"1e400\""), "inf"},
      {empty_cell("office:value-type=\"percentage\" office:value=\"0.125\""), "12.5%"},
      {empty_cell("office:value-type=\"percentage\" office:value=\"0.07\""), "7.000000000000001%"},
      {empty_cell("office:value-type=\"currency\" office:value=\"10\" office:currency=\"EUR\""), "10 EUR"},
      {empty_cell("office:value-type=\"currency\" office:value=\"10\""), "10"},
      {empty_cell("office:value-type=\"boolean\" office:boolean-value=\"true\""), "TRUE"},
      {empty_cell("office:value-type=\"boolean\" office:boolean-value=\"false\""), "FALSE"},
      {empty_cell("office:value-type=\"boolean\" office:boolean-value=\"1\""), "FALSE"},
      {empty_cell("office:value-type=\"boolean\""), ""},
      {empty_cell("office:value-type=\"date\" office:date-value=\"2024-03-01T10:30:00\""), "2024-03-01T10:30:00"},
      {empty_cell("office:value-type=\"time\" office:time-value=\"PT36H05M00S\""), "36:05:00"},
      {empty_cell("office:value-type=\"string\" office:string-value=\"s\""), "s"},
      {empty_cell("office:value-type=\"void\" office:value=\"1\""), ""},
  };
  for (const auto& c : cases) {
    // The text cells on both sides keep the middle cell from being trailing, so index 1 exists
    // even when its text is empty.
    Document doc = sheet_doc(row(cell("first") + c.cell + cell("last")));
    ASSERT_EQ(grid(doc).size(), 1u) << c.cell;
    EXPECT_EQ(grid(doc)[0][1], c.text) << c.cell;
  }
}

TEST(OdfTables, NumberText) {
  EXPECT_EQ(odf_number_text(3), "3");
  EXPECT_EQ(odf_number_text(0.5), "0.5");
  // Shortest round-trip digits: 0.1 + 0.2 needs 17 significant digits.
  EXPECT_EQ(odf_number_text(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(odf_number_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(odf_number_text(-std::numeric_limits<double>::infinity()), "-inf");
  // The largest double prints in full, without an exponent: 309 integer digits.
  EXPECT_EQ(odf_number_text(1.7976931348623157e308).size(), 309u);
}

// Days and weeks fold into hours, so P1DT2H is 26 hours and P2W is 14 × 24 = 336. Fractions of
// seconds show as milliseconds and a sign is kept. A non-zero year and an overflowing hour count
// come back verbatim, and empty input reads as zero.
TEST(OdfTables, Durations) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"PT1H30M", "1:30:00"},     {"PT0.5S", "0:00:00.500"}, {"PT1M2.25S", "0:01:02.250"},
               {"-PT2H", "-2:00:00"},      {"P1DT2H", "26:00:00"},     {"P1Y", "P1Y"},
               {"P0Y1D", "24:00:00"},      {"PT12H00M00S", "12:00:00"}, {"P2W", "336:00:00"},
               {"PT5.5S", "0:00:05.500"}, {"PTS", "0:00:00"},        {"PT1e400S", "0:06:40"},
               {"PT99999999999999999999H", "PT99999999999999999999H"}, {"", "0:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(odf_duration_text(c.in), c.out) << c.in;
}

TEST(OdfTables, HeaderRows) {
  // Rows that all read alike: no header unless one is declared.
  const std::string two = "<table:table-header-rows>" + row(cell("x")) + row(cell("x")) +
                          "</table:table-header-rows>" + row(cell("x"));
  auto declared = sheet_doc(two);
  EXPECT_EQ(std::get<Table>(declared.blocks.at(0)).header_rows, 2u);
  auto grouped = sheet_doc("<table:table-row-group>" + two + "</table:table-row-group>");
  // The same declaration inside a row group is expected to give no header rows.
  EXPECT_EQ(std::get<Table>(grouped.blocks.at(0)).header_rows, 0u);
  // Without a declaration the rows decide.
  auto inferred = sheet_doc(row(cell("Name") + cell("Age")) + row(cell("Ann") + cell("41", "office:value-type=\"float\" office:value=\"41\"")) +
                            row(cell("Bob") + cell("37", "office:value-type=\"float\" office:value=\"37\"")));
  EXPECT_EQ(std::get<Table>(inferred.blocks.at(0)).header_rows, 1u);
}

// "c1" is found by `xml:id` and the others by `form:id`; both current-state and state are read. A
// label follows the box after a space. Text before a box is joined to it by a space. An unknown
// state ("maybe") or an unknown id ("zz") drops the control and keeps the text.
TEST(OdfTables, CheckboxControls) {
  const std::string forms =
      "<office:forms><form:form><form:checkbox xml:id=\"c1\" form:current-state=\"checked\" form:label=\"Done\"/>"
      "<form:checkbox form:id=\"c2\" form:state=\"unchecked\"/><form:checkbox form:id=\"c3\" form:state=\"maybe\"/>"
      "</form:form></office:forms>";
  const std::string rows = row(empty_cell() + "<table:table-cell><draw:control draw:control=\"c1\"/></table:table-cell>" +
                               "<table:table-cell><text:p>note</text:p><draw:control draw:control=\"c2\"/></table:table-cell>" +
                               "<table:table-cell><draw:control draw:control=\"c3\"/><text:p>x</text:p></table:table-cell>" +
                               "<table:table-cell><draw:control draw:control=\"zz\"/><text:p>y</text:p></table:table-cell>");
  auto doc = odf_test::parse(spreadsheet("<table:table table:name=\"S\">" + forms + rows + "</table:table>"));
  ASSERT_TRUE(doc);
  const auto& r = std::get<Table>(doc->blocks.at(0)).rows.at(0);
  // The leading empty cell is kept because content follows it, so the row has five cells.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].content, (std::vector<Block>{Paragraph{{Checkbox{true}, Text{" Done"}}}}));
  EXPECT_EQ(r[2].content, (std::vector<Block>{Paragraph{{Text{"note"}, Text{" "}, Checkbox{false}}}}));
  EXPECT_EQ(r[3].content, (std::vector<Block>{Paragraph{{Text{"x"}}}}));
  EXPECT_EQ(r[4].content, (std::vector<Block>{Paragraph{{Text{"y"}}}}));
  // A checked box renders as "[x]" followed by its label inside the markdown table.
  EXPECT_EQ(odf_test::markdown(spreadsheet("<table:table table:name=\"S\">" + forms +
                                           row("<table:table-cell><text:p>Task</text:p></table:table-cell>") +
                                           row("<table:table-cell><draw:control draw:control=\"c1\"/></table:table-cell>") +
                                           "</table:table>")),
            "| Task |\n| --- |\n| [x] Done |\n");
}

// A lone sheet gets no heading. With several sheets, each gets a level-2 heading. The blank sheet
// "Empty" vanishes entirely, and the unnamed sheet's empty heading prints nothing.
TEST(OdfSheets, HeadingsWhenTwoOrMore) {
  EXPECT_EQ(odf_test::markdown(spreadsheet(sheet(row(cell("only")), "One"))), "|  |\n| --- |\n| only |\n");
  EXPECT_EQ(odf_test::markdown(spreadsheet(sheet(row(cell("a")), "First") + sheet(row(empty_cell()), "Empty") +
                                           "<table:table>" + row(cell("c")) + "</table:table>")),
            "## First\n\n|  |\n| --- |\n| a |\n\n|  |\n| --- |\n| c |\n");
  // The unnamed sheet still has its (empty) heading in the document.
  auto doc = odf_test::parse(spreadsheet(sheet(row(cell("a")), "First") + "<table:table>" + row(cell("c")) +
                                         "</table:table>"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->blocks.size(), 4u);
  // The unnamed sheet's heading is kept in the model as an empty `Text` at level 2, with no
  // anchor.
  EXPECT_EQ(std::get<Heading>(doc->blocks[2]), (Heading{{Text{""}}, std::nullopt, 2}));
}

TEST(OdfTables, TextTablesNestAndKeepBudgetsApart) {
  // 2100000 empty rows: below the edge for one table, over it for two combined.
  const std::string tall = row(empty_cell(), "table:number-rows-repeated=\"2100000\"");
  const std::string inner = "<table:table>" + tall + row(cell("in")) + "</table:table>";
  // The inner table sits in the outer table's first cell, and each table holds the tall run before
  // a content row. The parse succeeds because each table's budget is counted apart.
  auto doc = odf_test::parse(odf_test::text_document(
      "<table:table>" + row("<table:table-cell>" + inner + "</table:table-cell>") + tall + row(cell("x")) +
      "</table:table>"));
  ASSERT_TRUE(doc) << doc.error().debug_string();
  const auto& outer = std::get<Table>(doc->blocks.at(0));
  // One row holding the inner table, 2100000 empty rows, then the "x" row: 2100002 rows in all.
  ASSERT_EQ(outer.rows.size(), 2100002u);
  EXPECT_TRUE(std::holds_alternative<Table>(outer.rows[0][0].content.at(0)));
  // A table of empty rows yields nothing at all.
  EXPECT_TRUE(odf_test::text_doc("<table:table>" + row(empty_cell()) + row(empty_cell()) + "</table:table>").blocks.empty());
}

}  // namespace
