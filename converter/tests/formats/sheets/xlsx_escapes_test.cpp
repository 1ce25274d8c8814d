// Characters that XML cannot carry reach SpreadsheetML strings as
// "_xHHHH_" escapes: they decode in shared strings, inline strings and
// string formula results, and text that only looks like one stays.
#include <gtest/gtest.h>

#include "formats/sheets/xlsx/xstring_escapes.h"
#include "support/xlsx_builder.h"
#include "xlsx_test_util.h"

namespace {

using namespace test_support;
using xlsx_test::Lines;

TEST(XlsxEscapes, DecodeEscapedCharacters) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"ABC_x000D_\nDEF", "ABC\r\nDEF"},
      {"_x0041__x0062_", "Ab"},
      {"tab_x0009_", "tab\t"},
      {"_x00e9__x00C9_", "\xC3\xA9\xC3\x89"},
      {"_x005F_x000D_", "_x000D_"},  // an escaped underscore keeps the literal
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"_xD83D_x", "\xEF\xBF\xBD" "x"},
      {"_xDE00__xD83D_", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"_x12G4_ _x123_ _X0041_ _x0041", "_x12G4_ _x123_ _X0041_ _x0041"},
      {"__x0041_", "_A"},
      {"_x", "_x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(converter::decode_xstring_escapes(c.text), c.expected) << c.text;
  }
}

TEST(XlsxEscapes, CellStringsDecodeBeforeCleaning) {
  XlsxLayout layout;
  layout.shared_strings = shared_strings_part({"ABC_x000D_\nDEF", "lit_x005F_x0041_"});
  layout.sheets = {XlsxSheetLayout{"S",
                                   worksheet_part("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
                                                  "<c t=\"inlineStr\"><is><r><t>a_x000A_</t></r><t>b</t></is></c>"
                                                  "<c t=\"str\"><f>A1</f><v>x_x0009_y</v></c></row>"),
                                   {},
                                   {}}};
  auto doc = xlsx_test::read(build_xlsx(layout));
  ASSERT_TRUE(doc) << doc.error().debug_string();
  EXPECT_EQ(xlsx_test::shape(*doc), (Lines{"ABC DEF|lit_x0041_|a b|x\ty", "--"}));
}

}  // namespace
