// The XLSB reader over packages built in code: record framing, the record
// budget, workbook, shared strings, styles and every cell record.
#include <gtest/gtest.h>

#include "formats/sheets/xlsb/biff12_records.h"
#include "support/hostile_sheets.h"
#include "xlsb_test_util.h"
#include "xlsx_test_util.h"

namespace {

using namespace xlsb_test;
using converter::ConvertError;
using xlsx_test::Lines;
using xlsx_test::shape;

Lines lines(const Workbook& wb) {
  auto doc = xlsx_test::read(build(wb));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  return doc ? shape(*doc) : Lines{"error"};
}

converter::Result<std::optional<converter::Biff12Record>> first_record(const std::string& bytes) {
  converter::Biff12Reader reader{converter::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())};
  return converter::xlsb_next_record(reader);
}

TEST(XlsbRecords, Framing) {
  const auto malformed = [](const char* detail) { return converter::malformed_error_no_part(detail); };
  struct Case {
    std::string bytes;
    std::optional<std::uint16_t> type;
    std::size_t size = 0;
    std::optional<ConvertError> error;
  } cases[] = {
      {std::string("\x80", 1), {}, 0, malformed("truncated record header")},
      {std::string("\x81\x01\x00", 3), 129, 0, {}},
      {std::string("\x81\x81\x00", 3), 129, 0, {}},
      {std::string("\x05\x80\x80\x80\x80", 5), {}, 0, malformed("record size runs past four bytes")},
      {std::string("\x05\xFF\x7F", 3) + std::string(16383, 'x'), 5, 16383, {}},
      {std::string("\x05\xFF\x7F", 3) + std::string(16382, 'x'), {}, 0, malformed("record payload runs past the part")},
      {std::string("\x05\x85", 2), {}, 0, malformed("truncated record header")},
  };
  for (const Case& c : cases) {
    auto r = first_record(c.bytes);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), *c.error);
      continue;
    }
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->record_type, *c.type);
    EXPECT_EQ((*r)->payload.size(), c.size);
  }
}

TEST(XlsbRecords, TheRecordBudgetIsPerPart) {
  const std::string two = rec(1, "") + rec(1, "");
  converter::Biff12Reader reader{converter::ByteView(reinterpret_cast<const std::uint8_t*>(two.data()), two.size())};
  reader.records_read = 16000000 - 1;
  ASSERT_TRUE(converter::xlsb_next_record(reader));
  auto r = converter::xlsb_next_record(reader);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ConvertError::resource_limit("max_records", "record stream exceeds the record budget"));
}

TEST(XlsbRecords, WideStrings) {
  std::size_t cursor = 0;
  const std::string s = wide(u"a\xD800" u"b");
  const converter::ByteView view(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  auto text = converter::xlsb_read_wide_string(view, cursor);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "a\uFFFDb");
  EXPECT_EQ(cursor, s.size());
  cursor = 0;
  auto cut = converter::xlsb_read_wide_string(view.first(s.size() - 1), cursor);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error(), converter::malformed_error_no_part("truncated record payload"));
}

TEST(XlsbReader, SheetsAndTheirStates) {
  Workbook wb;
  for (std::uint32_t state : {0u, 1u, 2u, 3u}) {
    wb.sheets.push_back(Sheet{"S" + std::to_string(state), state, row_hdr(0) + text(0, "v" + std::to_string(state))});
  }
  wb.sheets.push_back(Sheet{"NoRel", 0, row_hdr(0) + text(0, "x"), true});
  EXPECT_EQ(lines(wb), (Lines{"## S0", "v0", "--", "## S3", "v3", "--"}));
}

TEST(XlsbReader, EveryCellRecord) {
  Workbook wb;
  wb.shared_strings = sst({"zero", "one"});
  wb.styles = styles({{164, "0.00"}}, {0, 164, 14});
  std::string rstring = cell(5);
  rstring.push_back('\0');
  rstring += wide("rich");
  std::string fmla_num = cell(1, 1);
  put_f64(fmla_num, 2);
  fmla_num.append(2, '\0');
  const std::string records =
      real(0, 1, 0) +  // before any row: ignored
      row_hdr(0) + real(0, 1.5, 1) + rk(1, 960u * 4 + 3) + text(2, "t") + isst(3, 1) + isst(4, 2) +
      rec(62, rstring) + rec(8, cell(6) + wide("fs")) + row_hdr(1) + byte_cell(3, 0, 0x2B) + byte_cell(11, 1, 0x07) +
      byte_cell(3, 2, 0x05) + byte_cell(4, 3, 1) + byte_cell(10, 4, 0) + byte_cell(4, 5, 2) + rec(9, fmla_num) +
      row_hdr(2000000) + text(0, "ignored") + row_hdr(2) + real(0, 2, 2) + real(16384, 1);
  wb.sheets = {Sheet{"S", 0, records}};
  EXPECT_EQ(lines(wb), (Lines{"1.50|9.6|t|one||rich|fs", "#GETTING_DATA|2.00||TRUE|FALSE||",
                              "1900-01-02||||||", "--"}));
  wb.date1904 = true;
  EXPECT_EQ(lines(wb)[2], "1904-01-03||||||");
}

TEST(XlsbReader, HiddenRowsColumnsMergesAndCheckboxes) {
  std::string colinfo;
  put32(colinfo, 1);
  put32(colinfo, 1);
  colinfo.append(8, '\0');
  colinfo.push_back(1);
  colinfo.push_back(0);
  std::string merge;
  for (std::uint32_t v : {2u, 2u, 2u, 0u}) put32(merge, v);
  std::string single;
  for (std::uint32_t v : {0u, 0u, 2u, 2u}) put32(single, v);
  const std::string records = rec(60, colinfo) + row_hdr(0) + text(0, "a") + text(1, "hidden col") + text(2, "c") +
                              row_hdr(1, true) + text(0, "hidden row") + row_hdr(2) + text(0, "m") +
                              rec(176, merge) + rec(176, single);
  Workbook wb;
  wb.sheets = {Sheet{"S", 0, records}};
  wb.extra_sheet_rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rV\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
      "Target=\"../drawings/vmlDrawing1.vml\"/></Relationships>";
  wb.extra_parts = {{"xl/drawings/vmlDrawing1.vml",
                     "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
                     "<v:shape><v:textbox>Agree</v:textbox><x:ClientData ObjectType=\"Checkbox\">"
                     "<x:Anchor>2, 0, 0, 0, 3, 0, 1, 0</x:Anchor><x:Checked>1</x:Checked></x:ClientData></v:shape></xml>"}};
  EXPECT_EQ(lines(wb), (Lines{"a|c [x] Agree", "m{2,1}|^", "--"}));
}

TEST(XlsbReader, EveryListingIsChargedBeforeAnySheetIsParsed) {
  // 20,000 listings of one 72 KB sheet of 300 rows: refused before the
  // first parse, not after 1,300 of them have filled the grid budget.
  auto doc = xlsx_test::read(test_support::make_xlsb_sheet_listed_many_times(20000, 3000));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(),
            ConvertError::resource_limit("max_total_bytes", "parts read again exceed the decompression budget"));
  // 5,000 listings of one sheet of 1,000 cells: every listing's positions
  // are charged once the first table is made, not one table at a time until
  // 4,001 of them have filled the grid.
  auto grid = xlsx_test::read(test_support::make_xlsb_sheet_listed_many_times(5000, 1000));
  ASSERT_FALSE(grid);
  EXPECT_EQ(grid.error(),
            ConvertError::resource_limit("max_grid_slots", "workbook extent covers 5000000 grid positions"));
  auto twice = xlsx_test::read(test_support::make_xlsb_sheet_listed_many_times(2, 3));
  ASSERT_TRUE(twice);
  EXPECT_EQ(shape(*twice), (Lines{"## S0", "0.5|7.5|14.5", "--", "## S1", "0.5|7.5|14.5", "--"}));
}

// A sheet listed a thousand times whose relationships part, or the legacy
// drawing it names, holds a megabyte: both are parsed again for checkboxes
// at each listing, and are refused before that part's first parse.
TEST(XlsbReader, TheCheckboxPartsOfEveryListingAreCharged) {
  const std::string blank(1 << 20, ' ');
  const std::string drawing_rels = xlsx_test::vml_drawing_relationships("../drawings/v.vml");
  const struct {
    const char* name;
    std::string rels;
    std::vector<std::pair<std::string, std::string>> parts;
  } cases[] = {
      {"large relationships", blank, {}},
      {"large drawing", drawing_rels, {{"xl/drawings/v.vml", blank}}},
  };
  for (const auto& c : cases) {
    Workbook wb;
    wb.sheets = {Sheet{"S", 0, row_hdr(0) + text(0, "a")}};
    for (int k = 1; k < 1000; ++k) wb.sheets.push_back(Sheet{"S", 0, "", false, 0});
    wb.extra_sheet_rels = c.rels;
    wb.extra_parts = c.parts;
    auto doc = xlsx_test::read(build(wb));
    ASSERT_FALSE(doc) << c.name;
    EXPECT_EQ(doc.error(),
              ConvertError::resource_limit("max_total_bytes", "parts read again exceed the decompression budget"))
        << c.name;
  }
}

TEST(XlsbReader, TheTextOfEveryListingIsChargedWithTheFirstTable) {
  // 9,000 listings of a sheet showing a 60,000-character text, the second
  // of which lists a sheet far over the grid: the text of every listing is
  // charged once the first table is made, before the next sheet is read,
  // not one copy at a time until 8,947 of them have filled the budget.
  Workbook wb;
  wb.shared_strings = sst({std::string(60000, 'x')});
  wb.sheets = {Sheet{"A", 0, row_hdr(0) + isst(0, 0)},
               Sheet{"Grid", 0, row_hdr(0) + text(0, "a") + row_hdr(3999) + text(1023, "z")}};
  for (int k = 1; k < 9000; ++k) wb.sheets.push_back(Sheet{"A", 0, "", false, 0});
  auto doc = xlsx_test::read(build(wb));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"))
      << doc.error().debug_string();
}

TEST(XlsbReader, EachListingOfASheetCostsItsTextOnce) {
  // Hidden rows leave 8,192 bytes of the text budget: a sheet of 2,048
  // characters fits under four listings and not under five.
  std::string filler;
  for (std::uint32_t r = 0; r < 8192; ++r) filler += row_hdr(r, true) + isst(0, 0);
  for (const int listings : {4, 5}) {
    Workbook wb;
    wb.shared_strings = sst({std::string(65535, 'x')});
    wb.sheets = {Sheet{"H", 0, filler}, Sheet{"A", 0, row_hdr(0) + text(0, std::string(2048, 'a'))}};
    for (int k = 1; k < listings; ++k) wb.sheets.push_back(Sheet{"A", 0, "", false, 1});
    auto doc = xlsx_test::read(build(wb));
    if (listings == 4) {
      ASSERT_TRUE(doc) << doc.error().debug_string();
      EXPECT_EQ(shape(*doc).size(), 4u * 3u);
    } else {
      ASSERT_FALSE(doc);
      EXPECT_EQ(doc.error(),
                ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
    }
  }
}

TEST(XlsbReader, BrokenPartsDegrade) {
  std::string short_real = cell(0);
  short_real.resize(7);
  Workbook wb;
  wb.sheets = {Sheet{"A", 0, row_hdr(0) + text(0, "kept")}, Sheet{"B", 0, row_hdr(0) + rec(5, cell(0))}};
  // A broken second sheet drops only itself; the first keeps its heading.
  EXPECT_EQ(lines(wb), (Lines{"## A", "kept", "--"}));
  wb.sheets[1].records = rec(5, short_real);  // short even before a row
  EXPECT_EQ(lines(wb), (Lines{"## A", "kept", "--"}));
  wb.sheets.pop_back();
  // A truncated BrtXF leaves every cell unformatted; a broken string part is absent.
  wb.styles = styles({{164, "0.00"}}, {164}) + rec(617, "") + rec(47, "ab");
  wb.shared_strings = sst({"x"}) + rec(19, "");
  wb.sheets[0].records = row_hdr(0) + real(0, 1) + isst(1, 0);
  EXPECT_EQ(lines(wb), (Lines{"1", "--"}));
  wb.sheets = {Sheet{"Only", 0, rec(0, "ab")}};
  auto doc = xlsx_test::read(build(wb));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), converter::malformed_error_no_part("no sheet in the workbook could be read"));
}

}  // namespace
