// The workbook-wide limits: grid positions over all sheets, stored cell
// text, parts parsed again, and encrypted packages.
#include <gtest/gtest.h>

#include "support/cfb_writer.h"
#include "support/xlsx_builder.h"
#include "support/zip_writer.h"
#include "xlsx_test_util.h"

namespace {

using namespace test_support;
using converter::ConvertError;
using xlsx_test::read;

ConvertError error_of(const std::vector<std::uint8_t>& bytes) {
  auto doc = read(bytes);
  EXPECT_FALSE(doc);
  return doc ? ConvertError::unsupported("converted") : doc.error();
}

TEST(XlsxLimits, GridPositionsCountOverTheWholeWorkbook) {
  XlsxLayout layout;
  const std::string corners = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2000\"><c r=\"ALL2000\"><v>2</v></c></row>";
  for (const char* name : {"A", "B", "C"})
    layout.sheets.push_back(XlsxSheetLayout{name, worksheet_part(corners), {}, {}});
  EXPECT_EQ(error_of(build_xlsx(layout)),
            ConvertError::resource_limit("max_grid_slots", "workbook extent covers 6000000 grid positions"));
  layout.sheets.pop_back();
  auto two = read(build_xlsx(layout));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->blocks.size(), 4u);
}

TEST(XlsxLimits, ASharedStringNamedByManyCellsIsChargedEachTime) {
  XlsxLayout layout;
  layout.shared_strings = shared_strings_part({std::string(1 << 20, 'x')});
  std::string rows;
  for (int r = 1; r <= 1000; ++r) rows += "<row><c t=\"s\"><v>0</v></c></row>";
  layout.sheets = {XlsxSheetLayout{"S", worksheet_part(rows), {}, {}}};
  EXPECT_EQ(error_of(build_xlsx(layout)),
            ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
}

TEST(XlsxLimits, AFormatRepeatingATextIsRefusedBeforeItIsBuilt) {
  XlsxLayout layout;
  layout.shared_strings = shared_strings_part({std::string(1 << 20, 'x')});
  std::string code;
  for (int k = 0; k < 600; ++k) code += "@";
  layout.styles = styles_part({{164, code}}, {164});
  layout.sheets = {XlsxSheetLayout{"S", worksheet_part("<row><c t=\"s\" s=\"0\"><v>0</v></c></row>"), {}, {}}};
  EXPECT_EQ(error_of(build_xlsx(layout)),
            ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
}

// A workbook listing sheet parts by index, any part any number of times,
// with one shared string and more entries by name.
std::vector<std::uint8_t> listed_parts(const std::vector<std::string>& parts, const std::vector<std::size_t>& listed,
                                       const std::string& shared,
                                       const std::vector<std::pair<std::string, std::string>>& more = {}) {
  std::string sheets;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    sheets += "<sheet name=\"S" + std::to_string(k) + "\" r:id=\"rId" + std::to_string(listed[k]) + "\"/>";
  }
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rS\" Type=\"" + std::string(office_rels_ns) +
                     "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  ZipWriter zip;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string name = "worksheets/s" + std::to_string(i) + ".xml";
    rels += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"t\" Target=\"" + name + "\"/>";
    zip.add("xl/" + name, parts[i]);
  }
  zip.add("_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + std::string(office_rels_ns) +
              "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.add("xl/workbook.xml", "<workbook xmlns=\"" + std::string(spreadsheetml_ns) + "\" xmlns:r=\"" +
                                 std::string(office_rels_ns) + "\"><sheets>" + sheets + "</sheets></workbook>");
  zip.add("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  zip.add("xl/sharedStrings.xml", shared_strings_part({shared}));
  for (const auto& [name, data] : more) zip.add(name, data);
  return zip.finish();
}

// A sheet listed a thousand times whose part, whose relationships part or
// the legacy drawing these name (both parsed again for checkboxes at each
// listing) holds a megabyte: refused before that part's first parse.
TEST(XlsxLimits, ASheetPartListedAgainAndAgainIsChargedEachTime) {
  const std::string blank(1 << 20, ' ');
  const std::string drawing_rels = xlsx_test::vml_drawing_relationships("../drawings/v.vml");
  const struct {
    const char* name;
    std::string part;
    std::vector<std::pair<std::string, std::string>> more;
  } cases[] = {
      {"large sheet part", worksheet_part(blank), {}},
      {"large relationships", worksheet_part(""), {{"xl/worksheets/_rels/s0.xml.rels", blank}}},
      {"large drawing",
       worksheet_part(""),
       {{"xl/worksheets/_rels/s0.xml.rels", drawing_rels}, {"xl/drawings/v.vml", blank}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(listed_parts({c.part}, std::vector<std::size_t>(1000, 0), "", c.more)),
              ConvertError::resource_limit("max_total_bytes", "parts read again exceed the decompression budget"))
        << c.name;
  }
}

TEST(XlsxLimits, TheTextOfEveryListingIsChargedWithTheFirstTable) {
  // 9,000 listings of a sheet showing a 60,000-character text, the second
  // of which lists a sheet far over the grid: the text of every listing is
  // charged once the first table is made, before the next sheet is read,
  // not one copy at a time until 8,947 of them have filled the budget.
  const std::vector<std::string> parts{
      worksheet_part("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
      worksheet_part("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"4000\"><c r=\"AMJ4000\"><v>2</v></c></row>")};
  std::vector<std::size_t> listed(9000, 0);
  listed[1] = 1;
  auto doc = read(listed_parts(parts, listed, std::string(60000, 'x')));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"))
      << doc.error().debug_string();
}

TEST(XlsxLimits, EachListingOfASheetCostsItsTextOnce) {
  // Hidden rows leave 8,192 bytes of the text budget: a sheet of 2,048
  // characters fits under four listings and not under five.
  std::string filler;
  for (int r = 1; r <= 8192; ++r) {
    filler += "<row r=\"" + std::to_string(r) + "\" hidden=\"1\"><c t=\"s\"><v>0</v></c></row>";
  }
  const std::vector<std::string> parts{
      worksheet_part(filler),
      worksheet_part("<row><c t=\"inlineStr\"><is><t>" + std::string(2048, 'a') + "</t></is></c></row>")};
  for (const std::size_t listings : {4u, 5u}) {
    std::vector<std::size_t> listed(1 + listings, 1);
    listed[0] = 0;
    auto doc = read(listed_parts(parts, listed, std::string(65535, 'x')));
    if (listings == 4) {
      ASSERT_TRUE(doc) << doc.error().debug_string();
      EXPECT_EQ(xlsx_test::shape(*doc).size(), 4u * 3u);
    } else {
      ASSERT_FALSE(doc);
      EXPECT_EQ(doc.error(),
                ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
    }
  }
}

TEST(XlsxLimits, PercentSignsAndScalingCommasCostOnePassEach) {
  // Ten thousand percent signs: the value is infinite after a few, zero stays zero.
  XlsxLayout layout;
  layout.styles = styles_part({{164, "0" + std::string(10000, '%')}, {165, "0" + std::string(10000, ',')}}, {164, 165});
  std::string rows;
  for (int r = 0; r < 200; ++r) rows += "<row><c s=\"0\"><v>0.5</v></c><c s=\"1\"><v>7</v></c></row>";
  rows += "<row><c s=\"0\"><v>0</v></c></row>";
  layout.sheets = {XlsxSheetLayout{"S", worksheet_part(rows), {}, {}}};
  auto doc = read(build_xlsx(layout));
  ASSERT_TRUE(doc);
  const auto& table = std::get<converter::Table>(doc->blocks.at(0).variant());
  EXPECT_EQ(xlsx_test::cell_text(table.rows[0][0]), "0.5");
  EXPECT_EQ(xlsx_test::cell_text(table.rows[0][1]), "0");
  EXPECT_EQ(xlsx_test::cell_text(table.rows[200][0]), "0" + std::string(10000, '%'));
}

TEST(XlsxLimits, EncryptedPackageStaysEncrypted) {
  converter::testing::CfbWriter cfb;
  cfb.add_stream("EncryptionInfo", std::string(64, '\x04')).add_stream("EncryptedPackage", std::string(4096, 'e'));
  EXPECT_EQ(error_of(cfb.build()), ConvertError::encrypted());
}

TEST(XlsxLimits, UnreadableContainers) {
  EXPECT_EQ(error_of({'n', 'o', 't', ' ', 'z', 'i', 'p'}),
            converter::malformed_error_no_part("not a readable workbook container"));
  ZipWriter empty_main;
  empty_main.add("xl/workbook.xml", "");
  EXPECT_EQ(error_of(empty_main.finish()), converter::malformed_error_no_part("not a readable workbook container"));
  ZipWriter bom_main;
  bom_main.add("xl/workbook.xml", "\xEF\xBB\xBF\n<?xml version=\"1.0\"?><workbook xmlns=\"" +
                                      std::string(spreadsheetml_ns) + "\"/>");
  auto doc = read(bom_main.finish());
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->blocks.empty());
}

}  // namespace
