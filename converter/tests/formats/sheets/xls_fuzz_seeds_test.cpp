// Seeds for the xls and xlsb fuzz targets, written when KOLVEX_FUZZ_SEEDS is
// set: Workbook streams with every record the reader handles, and XLSB
// parts joined by "\n--part--\n" lines.
#include <gtest/gtest.h>

#include "biff_test_util.h"
#include "support/fuzz_seeds.h"
#include "xlsb_test_util.h"

namespace {

using converter::testing::write_fuzz_seed;

// The formula, drawing, OBJ, TXO and CONTINUE bytes are the same layouts the reader tests build: a
// formula with a string result, and a checkbox shape with a two-character label.
TEST(XlsFuzzSeeds, WriteSeeds) {
  using namespace biff_test;
  // Because the formula has a string result, the 0x0207 record placed right after it in the sheet
  // supplies its text "abc", as in XlsReader.CellValues.
  Bytes formula = cell_header(2, 0);
  formula.push_back(0);
  formula.resize(12, 0);
  formula.push_back(0xFF);
  formula.push_back(0xFF);
  formula.resize(20, 0);
  // Byte 12 set to 0x20 is the same flag RowsColumnsAndMerges uses to hide its row; here the row
  // field stays 0.
  Bytes row(16, 0);
  row[12] = 0x20;
  Bytes merge;
  // One range follows the count: rows 0 to 1 and columns 0 to 1, a two-by-two block over the four
  // cells written first.
  put16(merge, 1);
  for (std::uint16_t v : {0, 1, 0, 1}) put16(merge, v);
  Bytes obj;
  for (std::uint16_t v : {0x15, 18, 0x0B}) put16(obj, v);
  obj.resize(obj.size() + 16, 0);
  for (std::uint16_t v : {0x12, 8, 1}) put16(obj, v);
  obj.resize(obj.size() + 10, 0);
  Bytes drawing;
  // A 26-byte shape container holding only an anchor whose 18-byte body stays zero, so the shape
  // sits at row 0, column 0.
  for (std::uint16_t v : {0x0F, 0xF004}) put16(drawing, v);
  put32(drawing, 26);
  for (std::uint16_t v : {0, 0xF010}) put16(drawing, v);
  put32(drawing, 18);
  drawing.resize(drawing.size() + 18, 0);
  // Byte 10 is the text length, 2, matching the "ok" that follows the flag byte 0 in the CONTINUE
  // record.
  Bytes txo(18, 0);
  txo[10] = 2;
  const Bytes sheet = cat({number(0, 0, 1.5, 1), rk(0, 1, 0x3FF00000u), label(1, 0, "label"), label_sst(1, 1, 0),
                           record(0x0006, formula), record(0x0207, xl_string("abc")), record(0x0208, row),
                           record(0x00E5, merge), record(0x00EC, drawing), record(0x005D, obj), record(0x01B6, txo),
                           record(0x003C, {0, 'o', 'k'})});
  // 0xE4 0x04 is code page 1252 little-endian; the 0x0022 record switches on 1904 dates, and the
  // shared string list gives label_sst(1, 1, 0) the text "shared".
  const Bytes globals = cat({record(0x0042, {0xE4, 0x04}), record(0x0022, {1, 0}), format(164, "0.00%"), xf(0),
                             xf(164), sst({"shared", "two"})});
  write_fuzz_seed("xls", "biff8", workbook_stream(globals, {Sheet{"A", 0, 0x10, sheet}, Sheet{"B", 1, 0x10, sheet}}));
  // The BIFF5 seed, version 0x0500, sets code page 1251 (0xE3 0x04).
  write_fuzz_seed("xls", "biff5", workbook_stream(record(0x0042, {0xE3, 0x04}),
                                                  {Sheet{"A", 0, 0x10, label(0, 0, "x")}}, 0x0500));
}

TEST(XlsbFuzzSeeds, WriteSeeds) {
  using namespace xlsb_test;
  std::string book = rec(131, "");
  std::string prop(12, '\0');
  book += rec(153, prop);
  // Two sheet entries, each with a 32-bit field that is 0 for Sheet1 and 1 for Sheet2, its index,
  // and its id and name as wide strings.
  for (std::uint32_t i : {1u, 2u}) {
    std::string p;
    put32(p, i == 2 ? 1 : 0);
    put32(p, i);
    p += wide("rId" + std::to_string(i)) + wide("Sheet" + std::to_string(i));
    book += rec(156, p);
  }
  std::string merge;
  for (std::uint32_t v : {0u, 1u, 0u, 1u}) put32(merge, v);
  // rk(1, 960u * 4 + 3) holds 9.6, as XlsRecords.RkNumbers traces.
  const std::string sheet = row_hdr(0) + real(0, 1.5, 1) + rk(1, 960u * 4 + 3) + text(2, "t") + isst(3, 0) +
                            byte_cell(3, 4, 0x2A) + byte_cell(4, 5, 1) + row_hdr(1, true) + rec(176, merge);
  const std::string sep = "\n--part--\n";
  // The parts, in order: workbook, styles with format 164, shared strings, then the same sheet
  // twice.
  write_fuzz_seed("xlsb", "workbook",
                  book + sep + styles({{164, "0.0"}}, {0, 164}) + sep + sst({"shared"}) + sep + sheet + sep + sheet);
}

}  // namespace
