// Seeds for the numformat and xlsx fuzz targets, written when
// KOLVEX_FUZZ_SEEDS is set: codes with values (eight bytes of the value,
// one of the date system, then the code), whole workbooks, and workbooks as
// parts split at "\n--part--\n".
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"
#include "support/xlsx_builder.h"

namespace {

using converter::testing::write_fuzz_seed;
using namespace test_support;

std::string numformat_seed(double value, bool date1904, std::string_view code) {
  std::string out(8, '\0');
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::memcpy(out.data(), &bits, 8);
  out.push_back(date1904 ? '\1' : '\0');
  out.append(code);
  return out;
}

TEST(XlsxFuzzSeeds, WriteSeeds) {
  const std::pair<double, const char*> codes[] = {
      {1234.5, "#,##0.00;[Red](#,##0.00)"}, {0.5, "0%"},          {12345, "##0.0E+0"},
      {1.3, "# ?\?/16"},                     {1.25, "# ?/?"},       {45000.5, "m/d/yy h:mm"},
      {1.5, "[h]:mm:ss"},                    {-5, "[<0]\"neg\"0;[>10]0;0"}, {3, "\"x\"General\" y\""},
      {0, "0;-0;;@"},                        {1e300, "0.00E+00"},  {59.5, "yyyy-mm-dd hh:mm:ss"},
      {1234567, "#,##0,,\"M\""},             {7, "[$€-407] #,##0.00_);(#,##0.00)"},
  };
  int n = 0;
  for (const auto& [value, code] : codes) {
    write_fuzz_seed("numformat", "code" + std::to_string(n), numformat_seed(value, n % 2 == 1, code));
    ++n;
  }

  const std::string sheet = worksheet_part(
      "<row r=\"1\" hidden=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>"
      "<row><c s=\"1\"><v>45000.25</v></c><c t=\"inlineStr\"><is><r><t>in</t></r><rPh><t>x</t></rPh></is></c>"
      "<c s=\"2\"><v>0.125</v></c><c t=\"str\" s=\"3\"><f>A1</f><v>s</v></c></row>",
      "<cols><col min=\"2\" max=\"2\" hidden=\"1\"/></cols>", "<mergeCells><mergeCell ref=\"A2:B3\"/></mergeCells>");
  const std::string shared = shared_strings_part({"first", "second"});
  const std::string styles = styles_part({{164, "0.00%"}, {165, "\"<\"@\">\""}}, {0, 22, 164, 165});
  const std::string vml =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<v:shape><v:textbox>Label</v:textbox><x:ClientData ObjectType=\"Checkbox\"><x:Anchor>2, 0, 1, 0</x:Anchor>"
      "<x:Checked>1</x:Checked></x:ClientData></v:shape></xml>";
  const std::string rels_open =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string sheet_rels = "<Relationship Id=\"rId1\" Type=\"" + std::string(office_rels_ns) +
                                 "/vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>";

  XlsxLayout layout;
  layout.sheets = {XlsxSheetLayout{"One", sheet, {}, sheet_rels}, XlsxSheetLayout{"Two", sheet, "hidden", {}}};
  layout.shared_strings = shared;
  layout.styles = styles;
  layout.workbook_pr = "date1904=\"1\"";
  layout.parts = {{"xl/drawings/vmlDrawing1.vml", vml}};
  layout.deflate = false;
  write_fuzz_seed("xlsx", "workbook.xlsx", build_xlsx(layout));

  const std::string workbook = "<workbook xmlns=\"" + std::string(spreadsheetml_ns) + "\" xmlns:r=\"" +
                               std::string(office_rels_ns) +
                               "\"><workbookPr date1904=\"0\"/><sheets><sheet name=\"A\" r:id=\"rId1\"/>"
                               "<sheet name=\"B\" r:id=\"rId2\"/></sheets></workbook>";
  const std::string workbook_rels = rels_open + "<Relationship Id=\"rId1\" Type=\"" + std::string(office_rels_ns) +
                                    "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                                    std::string(office_rels_ns) + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>" +
                                    "</Relationships>";
  const std::string sep = "\n--part--\n";
  write_fuzz_seed("xlsx", "parts", workbook + sep + workbook_rels + sep + sheet + sep + shared + sep + styles + sep +
                                       rels_open + sheet_rels + "</Relationships>" + sep + vml + sep + sheet);
  SUCCEED();
}

}  // namespace
