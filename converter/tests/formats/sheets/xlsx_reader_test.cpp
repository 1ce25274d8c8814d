// The XLSX reader over packages built here: sheet lists, cell addressing,
// cell types, shared and inline strings, styles, merges, hidden columns,
// namespaces, the date systems and unreadable parts.
#include <gtest/gtest.h>

#include "formats/sheets/cells/render_number.h"
#include "formats/sheets/xlsx/cell_reference.h"
#include "formats/sheets/xlsx/workbook_parts.h"
#include "support/xlsx_builder.h"
#include "support/zip_writer.h"
#include "xlsx_test_util.h"

namespace {

using namespace test_support;
using xlsx_test::Lines;
using xlsx_test::read;
using xlsx_test::shape;

XlsxSheetLayout sheet(std::string name, std::string data, std::string before = {}, std::string after = {}) {
  return XlsxSheetLayout{std::move(name), worksheet_part(data, before, after), {}, {}};
}

Lines convert(const XlsxLayout& layout) {
  auto doc = read(build_xlsx(layout));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  if (!doc) return {};
  return shape(*doc);
}

std::string error_of(const XlsxLayout& layout) {
  auto doc = read(build_xlsx(layout));
  return doc ? "no error" : doc.error().debug_string();
}

const char* const two_cells = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c><c><v>1</v></c></row>";

TEST(XlsxReader, HeadingsOnlyWhenTwoOrMoreSheetsAreListed) {
  struct Case {
    const char* what;
    std::vector<XlsxSheetLayout> sheets;
    Lines expected;
  };
  XlsxSheetLayout hidden = sheet("Hidden", two_cells);
  hidden.state = "hidden";
  XlsxSheetLayout very_hidden = sheet("Very", two_cells);
  very_hidden.state = "veryHidden";
  XlsxSheetLayout odd_state = sheet("Odd", two_cells);
  odd_state.state = "Hidden";
  const std::vector<Case> cases = {
      {"one sheet", {sheet("One", two_cells)}, {"x|1", "--"}},
      {"two sheets", {sheet("One", two_cells), sheet("Two", two_cells)}, {"## One", "x|1", "--", "## Two", "x|1", "--"}},
      {"one hidden", {sheet("One", two_cells), hidden, very_hidden}, {"x|1", "--"}},
      {"state compared exactly", {sheet("One", two_cells), odd_state}, {"## One", "x|1", "--", "## Odd", "x|1", "--"}},
      {"one empty", {sheet("One", ""), sheet("Two", two_cells)}, {"## Two", "x|1", "--"}},
      {"name cleaned", {sheet("A\tB\xC2\xAD", two_cells), sheet("C", "")}, {"## A B", "x|1", "--"}},
  };
  for (const Case& c : cases) {
    XlsxLayout layout;
    layout.sheets = c.sheets;
    EXPECT_EQ(convert(layout), c.expected) << c.what;
  }
}

TEST(XlsxReader, CellsAndRowsWithoutReferencesFollowTheLastOne) {
  XlsxLayout layout;
  layout.sheets = {sheet("S",
                         "<row><c><v>1</v></c><c><v>2</v></c></row>"
                         "<row r=\"0\"><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>"
                         "<row><c r=\"1A\"><v>9</v></c><c><v>5</v></c><c r=\"$A$1\"><v>9</v></c><c><v>6</v></c></row>"
                         "<row r=\"5\"><c r=\"B7\"><v>7</v></c></row>"
                         "<row r=\"1048577\"><c><v>9</v></c></row><row><c><v>8</v></c></row>")};
  EXPECT_EQ(convert(layout), (Lines{"1|2||", "||3|4", "5|6||", "|||", "|||", "8|||", "|7||", "--"}));
}

TEST(XlsxReader, CellTextByType) {
  struct Case {
    const char* cell;
    const char* expected;  // "" for no cell
  };
  const Case cases[] = {
      {"<c t=\"b\"><v> true </v></c>", "TRUE"},
      {"<c t=\"b\"><v>0</v></c>", "FALSE"},
      {"<c t=\"b\"><v>yes</v></c>", ""},
      {"<c t=\"e\" s=\"1\"><v>#N/A</v></c>", "#N/A"},
      {"<c t=\"d\"><v>2023-03-15T00:00:00</v></c>", "2023-03-15T00:00:00"},
      {"<c t=\"s\"><v>5</v></c>", ""},
      {"<c t=\"s\"><v> 2 </v></c>", "third"},
      {"<c t=\"s\"><v>-1</v></c>", ""},
      {"<c t=\"s\" s=\"2\"><v>0</v></c>", "[first]"},
      {"<c t=\"str\"><f>A1</f><v>line\nend</v></c>", "line end"},
      {"<c t=\"str\" s=\"2\"><v>f</v></c>", "[f]"},
      {"<c t=\"inlineStr\"><is><r><t>in</t></r><t>line</t></is></c>", "inline"},
      {"<c t=\"inlineStr\" s=\"2\"/>", "[]"},
      {"<c t=\"inlinestr\"><is><t>lower</t></is><v>4</v></c>", "4"},
      {"<c t=\"S\"><v>0</v></c>", "0"},
      {"<c s=\"1\"><v>1234.5</v></c>", "1,234.50"},
      {"<c s=\"3\"><v>45000.5</v></c>", "2023-03-15 12:00:00"},
      {"<c s=\"99\"><v>0.5</v></c>", "0.5"},
      {"<c s=\"x\"><v>0.5</v></c>", "0.5"},
      {"<c><v> 1e3 </v></c>", "1000"},
      {"<c><v>abc</v></c>", ""},
      {"<c><v>   </v></c>", ""},
      {"<c><f>1+1</f></c>", ""},
      {"<c><v>INF</v></c>", "inf"},
      // A value in several pieces is read whole.
      {"<c><v>1<x>2</x>3</v></c>", "123"},
      {"<c t=\"s\"><v>1<x/></v></c>", "second"},
      {"<c t=\"s\"><v><x>2</x></v></c>", "third"},
      {"<c t=\"b\"><v><x>1</x></v></c>", "TRUE"},
      {"<c t=\"str\"><v>a<x>b</x>c</v></c>", "abc"},
      {"<c t=\"e\"><v>#N<x>/</x>A</v></c>", "#N/A"},
      {"<c><v/></c>", ""},
      {"<c><v></v><v>7</v></c>", ""},
  };
  for (const Case& c : cases) {
    XlsxLayout layout;
    layout.shared_strings = shared_strings_part({"first", "second", "third"});
    layout.styles = styles_part({{164, "\"[\"@\"]\""}}, {0, 4, 164, 22});
    layout.sheets = {sheet("S", std::string("<row>") + c.cell + "<c t=\"inlineStr\"><is><t>end</t></is></c></row>")};
    const std::string first = std::string(c.expected);
    EXPECT_EQ(convert(layout), (Lines{first.empty() ? "end" : first + "|end", "--"})) << c.cell;
  }
}

TEST(XlsxReader, SharedStringsKeepRunsAndDropPhonetics) {
  XlsxLayout layout;
  layout.shared_strings = std::string("<sst xmlns=\"") + std::string(spreadsheetml_ns) +
                          "\"><si><r><rPr/><t>Ab</t></r><r><t>c</t></r><rPh><t>x</t></rPh><phoneticPr/></si>"
                          "<si><t>a\nb</t></si><si><r/></si><si><t> pad </t></si></sst>";
  layout.sheets = {sheet("S",
                         "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
                         "<c t=\"s\"><v>3</v></c></row>")};
  EXPECT_EQ(convert(layout), (Lines{"Abc|a b|| pad ", "--"}));
}

TEST(XlsxReader, DateSystemFromTheWorkbook) {
  struct Case {
    const char* pr;
    const char* expected;
  };
  const Case cases[] = {{"date1904=\" 1 \"", "1904-01-02"},
                        {"date1904=\"true\"", "1904-01-02"},
                        {"date1904=\"TRUE\"", "1900-01-01"},
                        {"", "1900-01-01"}};
  for (const Case& c : cases) {
    XlsxLayout layout;
    layout.workbook_pr = c.pr;
    layout.styles = styles_part({}, {14});
    layout.sheets = {sheet("S", "<row><c s=\"0\"><v>1</v></c></row>")};
    EXPECT_EQ(convert(layout), (Lines{c.expected, "--"})) << c.pr;
  }
}

TEST(XlsxReader, MergesAndHiddenColumns) {
  XlsxLayout layout;
  std::string data;
  for (int r = 1; r <= 3; ++r) {
    data += "<row r=\"" + std::to_string(r) + "\">";
    for (char c = 'A'; c <= 'F'; ++c) {
      data += std::string("<c r=\"") + c + std::to_string(r) + "\" t=\"inlineStr\"><is><t>" + c + std::to_string(r) +
              "</t></is></c>";
    }
    data += "</row>";
  }
  layout.sheets = {sheet("S", data,
                         "<cols><col min=\"4\" max=\"5\" hidden=\"1\"/><col min=\"6\" max=\"5\" hidden=\"1\"/>"
                         "<col min=\"6\" max=\"6\" hidden=\"false\"/><col min=\"0\" max=\"1\" hidden=\"1\"/></cols>",
                         "<mergeCells><mergeCell ref=\"B3:A1\"/><mergeCell ref=\"C1\"/><mergeCell ref=\" C2 : C3 \"/>"
                         "<mergeCell ref=\"C1:$C$2\"/></mergeCells>")};
  EXPECT_EQ(convert(layout), (Lines{"A1{2,3}|^|C1|F1", "^|^|C2{1,2}|F2", "^|^|^|F3", "--"}));
}

TEST(XlsxReader, StrictNamespacesReadAlike) {
  XlsxLayout layout;
  layout.main_ns = "http://purl.oclc.org/ooxml/spreadsheetml/main";
  layout.rels_ns = "http://purl.oclc.org/ooxml/officeDocument/relationships";
  layout.sheets = {XlsxSheetLayout{
      "S",
      worksheet_part("<row><c><v>1.5</v></c></row>", {}, {}, "http://purl.oclc.org/ooxml/spreadsheetml/main"),
      {},
      {}}};
  EXPECT_EQ(convert(layout), (Lines{"1.5", "--"}));

  XlsxLayout foreign;
  foreign.sheets = {XlsxSheetLayout{"S", worksheet_part("<row><c><v>1</v></c></row>", {}, {}, "urn:other"), {}, {}}};
  EXPECT_EQ(error_of(foreign), "Malformed { part: None, detail: \"no sheet in the workbook could be read\" }");
}

TEST(XlsxReader, UnreadableSheets) {
  const std::string chart = "<chartsheet xmlns=\"" + std::string(spreadsheetml_ns) + "\"/>";
  {
    XlsxLayout layout;
    layout.sheets = {sheet("A", two_cells), XlsxSheetLayout{"Chart", chart, {}, {}}};
    EXPECT_EQ(convert(layout), (Lines{"## A", "x|1", "--"}));
  }
  {
    XlsxLayout layout;
    layout.sheets = {XlsxSheetLayout{"Chart", chart, {}, {}}, XlsxSheetLayout{"Bad", "<worksheet><oops>", {}, {}}};
    EXPECT_EQ(error_of(layout), "Malformed { part: None, detail: \"no sheet in the workbook could be read\" }");
  }
  {
    // A sheet whose relationship is missing is not listed at all.
    XlsxLayout layout;
    layout.sheets = {sheet("A", two_cells)};
    layout.rels_ns = "urn:not-relationships";
    EXPECT_EQ(convert(layout), (Lines{}));
  }
  {
    XlsxLayout layout;
    layout.main_ns = "urn:other";
    layout.sheets = {sheet("A", two_cells)};
    EXPECT_EQ(error_of(layout), "Malformed { part: None, detail: \"main part is not a workbook\" }");
  }
}

TEST(XlsxReader, MissingSheetPartsAreCounted) {
  // The workbook lists two sheets; the package holds only the first.
  XlsxLayout layout;
  layout.sheets = {sheet("A", two_cells), sheet("B", two_cells)};
  auto bytes = build_xlsx(layout);
  ZipWriter zip;
  zip.add("_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + std::string(office_rels_ns) +
              "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  const std::string workbook = "<workbook xmlns=\"" + std::string(spreadsheetml_ns) + "\" xmlns:r=\"" +
                               std::string(office_rels_ns) +
                               "\"><sheets><sheet name=\"A\" r:id=\"rId1\"/><sheet name=\"B\" r:id=\"rId2\"/>"
                               "</sheets></workbook>";
  const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"t\" Target=\"worksheets/a.xml\"/>"
                           "<Relationship Id=\"rId2\" Type=\"t\" Target=\"worksheets/b.xml\"/></Relationships>";
  zip.add("xl/workbook.xml", workbook);
  zip.add("xl/_rels/workbook.xml.rels", rels);
  auto none = read(zip.finish());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), converter::malformed_error_no_part("no sheet in the workbook could be read"));
  zip.add("xl/worksheets/b.xml", worksheet_part("<row><c><v>2</v></c></row>"));
  auto one = read(zip.finish());
  ASSERT_TRUE(one);
  EXPECT_EQ(shape(*one), (Lines{"## B", "2", "--"}));
}

TEST(XlsxReader, ParseCellReference) {
  using converter::CellPos;
  struct Case {
    const char* text;
    std::optional<CellPos> expected;
  };
  const Case cases[] = {
      {"A1", CellPos{0, 0}},  {"ab10", CellPos{9, 27}}, {"XFD1048576", CellPos{1048575, 16383}},
      {"XFE1", std::nullopt}, {"A0", std::nullopt},     {"A1048577", std::nullopt},
      {"$A$1", std::nullopt}, {"1A", std::nullopt},     {"A1B", std::nullopt},
      {"", std::nullopt},     {"A", std::nullopt},      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", std::nullopt},
      {"A99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(converter::parse_cell_reference(c.text), c.expected) << c.text;
}

}  // namespace

namespace {

TEST(XlsxReader, EachFormatIdIsParsedOnceAndShared) {
  ZipWriter zip;
  zip.add("xl/styles.xml",
          "<styleSheet xmlns=\"" + std::string(spreadsheetml_ns) +
              "\"><cellXfs><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/><xf numFmtId=\"+164\"/><xf numFmtId=\"x\"/>"
              "<xf/><xf numFmtId=\"4294967296\"/><xf numFmtId=\"4\"/><xf numFmtId=\"165\"/></cellXfs>"
              "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0\"/><numFmt numFmtId=\"165\"/>"
              "<numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts></styleSheet>");
  const auto bytes = zip.finish();
  auto package = converter::open_package(bytes);
  ASSERT_TRUE(package);
  auto formats = converter::xlsx_parse_styles(*package, "xl/styles.xml");
  ASSERT_TRUE(formats);
  ASSERT_EQ(formats->size(), 8u);
  const auto& f = *formats;
  EXPECT_EQ(f[0], f[2]);  // 164, read with its sign
  EXPECT_EQ(f[1], f[6]);  // built-in 4, once
  EXPECT_EQ(f[3], nullptr);  // unreadable ids count as 0: General
  EXPECT_EQ(f[4], nullptr);
  EXPECT_EQ(f[5], nullptr);
  EXPECT_EQ(f[7], nullptr);  // a numFmt without code is skipped
  EXPECT_EQ(converter::numformat_value(f[0].get(), 2, false), "2.000");  // the later definition wins
}

}  // namespace
