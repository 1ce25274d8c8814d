// Worksheet rows are read while their part is parsed: the result must be
// that of reading the whole tree, whatever order the part's elements come
// in, and a part found damaged after its rows were read stays unreadable.
#include <gtest/gtest.h>

#include "support/xlsx_builder.h"
#include "xlsx_test_util.h"

namespace {

using namespace test_support;
using xlsx_test::Lines;
using xlsx_test::read;
using xlsx_test::shape;

const std::string ws_open = "<worksheet xmlns=\"" + std::string(spreadsheetml_ns) + "\">";

Lines convert(const XlsxLayout& layout) {
  auto doc = read(build_xlsx(layout));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  return doc ? shape(*doc) : Lines{};
}

TEST(XlsxStreamedRows, PartsInAnyOrderReadAsTheirTree) {
  struct Case {
    const char* what;
    std::string part;
    Lines expected;
  };
  const Case cases[] = {
      {"hidden column declared after the data",
       ws_open + "<sheetData><row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row></sheetData>"
                 "<cols><col min=\"2\" max=\"2\" hidden=\"1\"/></cols></worksheet>",
       {"1|3", "--"}},
      {"an empty row element hides its row and numbers the next",
       ws_open + "<sheetData><row><c><v>1</v></c></row><row r=\"2\" hidden=\"true\"/><row><c><v>3</v></c></row>"
                 "</sheetData></worksheet>",
       {"1", "3", "--"}},
      {"rows of a second sheetData go on from the first",
       ws_open + "<sheetData><row><c><v>1</v></c></row></sheetData><mergeCells><mergeCell ref=\"A2:B2\"/>"
                 "</mergeCells><sheetData><row><c><v>2</v></c><c><v>x</v></c></row></sheetData></worksheet>",
       {"1|", "2{2,1}|^", "--"}},
      {"rows outside sheetData are not cells",
       ws_open + "<extLst><row><c><v>9</v></c></row></extLst><sheetData><row><c><v>1</v></c></row></sheetData>"
                 "</worksheet>",
       {"1", "--"}},
      {"only the first worksheet element is read",
       ws_open + "<sheetData><row><c><v>1</v></c></row></sheetData></worksheet>" + ws_open +
           "<sheetData><row><c><v>2</v></c></row></sheetData></worksheet>",
       {"1", "--"}},
      {"rows of a later worksheet are not taken for the first's",
       ws_open + "<sheetData/></worksheet>" + ws_open + "<sheetData><row><c><v>2</v></c></row></sheetData></worksheet>",
       {}},
  };
  for (const Case& c : cases) {
    XlsxLayout layout;
    layout.sheets = {XlsxSheetLayout{"S", c.part, {}, {}}};
    EXPECT_EQ(convert(layout), c.expected) << c.what;
  }
}

TEST(XlsxStreamedRows, RowsOfAPartNotReadChargeNothing) {
  // The rows alone would pass the workbook's cell-text limit, but the part
  // is not well-formed: it is skipped, as its tree would have been, and the
  // next sheet is read.
  std::string rows;
  for (int r = 1; r <= 600; ++r) rows += "<row><c t=\"s\"><v>0</v></c></row>";
  XlsxLayout layout;
  layout.shared_strings = shared_strings_part({std::string(1 << 20, 'x')});
  layout.sheets = {XlsxSheetLayout{"Bad", ws_open + "<sheetData>" + rows + "</sheetData><oops", {}, {}},
                   XlsxSheetLayout{"Good", worksheet_part("<row><c><v>5</v></c></row>"), {}, {}}};
  EXPECT_EQ(convert(layout), (Lines{"## Good", "5", "--"}));

  // Nor are the rows of a second worksheet element, which is never read.
  layout.sheets[0].part_xml =
      ws_open + "<sheetData/></worksheet>" + ws_open + "<sheetData>" + rows + "</sheetData></worksheet>";
  EXPECT_EQ(convert(layout), (Lines{"## Good", "5", "--"}));

  layout.sheets[0].part_xml = worksheet_part(rows);
  auto whole = read(build_xlsx(layout));
  ASSERT_FALSE(whole);
  EXPECT_EQ(whole.error(),
            converter::ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
}

}  // namespace
