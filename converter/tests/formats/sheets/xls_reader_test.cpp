// The Excel 97-2003 reader over workbook streams built record by record:
// the way in, the globals, cell records, ranges, drawings and checkboxes.
#include <gtest/gtest.h>

#include "biff_test_util.h"
#include "formats/sheets/xls/xls_sheet.h"
#include "xlsx_test_util.h"

namespace {

using namespace biff_test;
using converter::ConvertError;
using xlsx_test::Lines;
using xlsx_test::shape;

// Wraps the stream in a compound file under `name`; TheWayIn shows that "BOOK" is accepted too and
// that any other name gives missing_part("Workbook").
converter::Result<converter::Document> read_stream(const Bytes& stream, std::string_view name = "Workbook") {
  return xlsx_test::read(compound_file(stream, name));
}

// Returns {"error"} when reading fails, so the failure shows in the EXPECT_EQ diff as well; pass
// 0x0500 as the version for BIFF5.
Lines lines_of(const Bytes& globals, const std::vector<Sheet>& sheets, std::uint16_t version = 0x0600) {
  auto doc = read_stream(workbook_stream(globals, sheets, version));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().debug_string());
  return doc ? shape(*doc) : Lines{"error"};
}

// With only one visible sheet the output has no "## " heading, as every expected list built on
// this helper shows.
Lines one_sheet(const Bytes& records, const Bytes& globals = {}) { return lines_of(globals, {Sheet{"S", 0, 0x10, records}}); }

TEST(XlsReader, TheWayIn) {
  // The first stream is a three-byte header cut short; the second starts with a 0x0009 record,
  // which is not taken as BOF; the third has a 0x002F record in the globals; the fourth lists only
  // a chart sheet (type 0x20).
  struct Case {
    Bytes stream;
    ConvertError error;
  } cases[] = {
      {Bytes{0x09, 0x08, 0x00}, converter::malformed_error_no_part("empty workbook stream")},
      {cat({record(0x0009, Bytes(8, 0))}),
       converter::malformed_error_no_part("workbook stream does not start with a BOF record")},
      {workbook_stream(record(0x002F, Bytes(6, 0)), {}), ConvertError::encrypted()},
      {workbook_stream({}, {Sheet{"Chart", 0, 0x20, {}}}),
       converter::malformed_error_no_part("no sheet in the workbook could be read")},
  };
  for (const Case& c : cases) {
    auto doc = read_stream(c.stream);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), c.error);
  }
  auto missing = xlsx_test::read(compound_file(Bytes(8, 0), "Other"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ConvertError::missing_part("Workbook"));

  // A stream named BOOK in capitals is the workbook.
  auto book = read_stream(workbook_stream({}, {Sheet{"S", 0, 0x10, label(0, 0, "hi")}}), "BOOK");
  ASSERT_TRUE(book);
  EXPECT_EQ(shape(*book), (Lines{"hi", "--"}));
}

// The sheet whose second field is 1 is left out of the output. Headings appear once more than one
// sheet counts.
TEST(XlsReader, SheetsHeadingsAndHiddenSheets) {
  EXPECT_EQ(lines_of({}, {Sheet{"One", 0, 0x10, label(0, 0, "a")}, Sheet{"Two", 0, 0x10, label(0, 0, "b")},
                          Sheet{"Gone", 1, 0x10, label(0, 0, "c")}}),
            (Lines{"## One", "a", "--", "## Two", "b", "--"}));
  // A visible chart sheet counts: the worksheet keeps its heading.
  EXPECT_EQ(lines_of({}, {Sheet{"One", 0, 0x10, label(0, 0, "a")}, Sheet{"Chart", 0, 0x20, {}}}),
            (Lines{"## One", "a", "--"}));
  // All visible sheets empty: an empty document; a VBA module is no sheet.
  EXPECT_EQ(lines_of({}, {Sheet{"E", 0, 0x10, {}}, Sheet{"M", 0, 0x10, {}, 6}}), Lines{});
}

TEST(XlsReader, CellValues) {
  // Six header bytes, a result byte of 0 at payload offset 6, then 0xFF 0xFF at offsets 12 and 13,
  // padded to a 20-byte payload.
  const Bytes formula_string = [] {
    Bytes p = cell_header(2, 0);
    p.push_back(0);  // string result
    p.resize(12, 0);
    p.push_back(0xFF);
    p.push_back(0xFF);
    p.resize(20, 0);
    return record(0x0006, p);
  }();
  // Formulas in row 3 whose result byte is `kind` and whose third result byte is `value`. Kind 1
  // with value 2 reads TRUE. Kind 2 with 0x07 reads #DIV/0! and with 0x2B reads #GETTING_DATA,
  // while 0x05 leaves the cell empty.
  const auto formula_with = [](std::uint8_t kind, std::uint8_t value, std::uint16_t col) {
    Bytes p = cell_header(3, col);
    p.push_back(kind);
    p.push_back(0);
    p.push_back(value);
    p.resize(12, 0);
    p.push_back(0xFF);
    p.push_back(0xFF);
    p.resize(20, 0);
    return record(0x0006, p);
  };
  // Row 4 cells: a flag of 0 reads `value` as a boolean, 1 reads it as an error code (0x2A gives
  // #N/A), and 2 leaves the cell empty.
  const auto boolerr = [](std::uint16_t col, std::uint8_t value, std::uint8_t is_error) {
    Bytes p = cell_header(4, col);
    p.push_back(value);
    p.push_back(is_error);
    return record(0x0205, p);
  };
  // Row 1, first column 0, three (XF, RK) pairs, then last column 2; each v << 2 | 2 is the
  // integer v, giving 1|2|3.
  Bytes mulrk;
  {
    Bytes p;
    put16(p, 1);
    put16(p, 0);
    for (std::uint32_t v : {1u, 2u, 3u}) {
      put16(p, 0);
      put32(p, v << 2 | 2u);
    }
    put16(p, 2);
    mulrk = record(0x00BD, p);
  }
  const Bytes records = cat({
      number(0, 0, 1.5), rk(0, 1, (12345u << 2) | 3u), label(0, 2, "x"), label(0, 256, "dropped"),
      label_sst(0, 3, 1), label_sst(0, 4, 2),  // index 2 is past the list
      mulrk, formula_string, record(0x0207, xl_string("abc")),
      record(0x0207, xl_string("no formula")),  // nothing pending now
      formula_with(1, 2, 0), formula_with(2, 0x07, 1), formula_with(2, 0x2B, 2), formula_with(2, 0x05, 3),
      boolerr(0, 0, 0), boolerr(1, 0x2A, 1), boolerr(2, 1, 2),
  });
  // Row 0 shows (12345 << 2) | 3 read as 12345 / 100. The label at column 256 and the SST index 2
  // give nothing, so that row has four columns.
  EXPECT_EQ(one_sheet(records, sst({"zero", "one"})),
            (Lines{"1.5|123.45|x|one", "1|2|3|", "abc|||", "TRUE|#DIV/0!|#GETTING_DATA|", "FALSE|#N/A||", "--"}));
}

// The record claims columns 254 to 257, but only 254 and 255 are kept; columns past 255 are
// dropped here just as the label at column 256 is in CellValues.
TEST(XlsReader, MultipleRkStopsAtTheLastColumn) {
  Bytes p;
  put16(p, 0);
  put16(p, 254);
  for (std::uint32_t v : {1u, 2u, 3u, 4u}) {
    put16(p, 0);
    put32(p, v << 2 | 2u);
  }
  put16(p, 257);
  converter::XlsGlobals globals;
  kolvex::TextDecoder decoder(kolvex::TextEncoding{"windows-1252"});
  globals.decoder = &decoder;
  const Bytes stream = cat({record(0x00BD, p), eof()});
  std::uint64_t counter = 0;
  converter::SheetCells cells;
  ASSERT_TRUE(converter::xls_read_sheet(globals, converter::ByteView(stream), 0, counter, cells));
  EXPECT_EQ(cells.cell_texts.size(), 2u);
  EXPECT_TRUE(cells.cell_texts.contains({0, 254}));
  EXPECT_TRUE(cells.cell_texts.contains({0, 255}));
}

// The COLINFO byte at offset 8 set to 1 hides the range. Columns 3 to 300 are clipped to {3, 255},
// and 300 to 310 lies wholly past 255, so it is dropped.
TEST(XlsReader, RowsColumnsAndMerges) {
  converter::XlsGlobals globals;
  kolvex::TextDecoder decoder(kolvex::TextEncoding{"windows-1252"});
  globals.decoder = &decoder;
  const auto colinfo = [](std::uint16_t first, std::uint16_t last) {
    Bytes p;
    put16(p, first);
    put16(p, last);
    put16(p, 0);
    put16(p, 0);
    p.push_back(1);
    p.push_back(0);
    p.resize(12, 0);
    return record(0x007D, p);
  };
  Bytes row(16, 0);
  row[0] = 7;
  row[12] = 0x20;
  Bytes merges;
  put16(merges, 4);
  // Four merge ranges given as (row, row, col, col). (5,2,1,1) is put in order as {2,1,5,1}.
  // (0,0,250,300) is clipped to column 255. The single cell (9,9,4,4) and (0,1,300,301), which
  // lies wholly past column 255, leave no range.
  for (std::uint16_t v : {5, 2, 1, 1, 0, 0, 250, 300, 9, 9, 4, 4, 0, 1, 300, 301}) put16(merges, v);
  // bof(0x0020) opens an embedded chart whose own EOF is skipped; the second EOF ends the sheet,
  // so the label after it is never read.
  const Bytes stream = cat({colinfo(3, 300), colinfo(300, 310), record(0x0208, row), record(0x00E5, merges),
                            bof(0x0020), eof(), label(0, 0, "after chart"), eof(), label(1, 0, "not read")});
  std::uint64_t counter = 0;
  converter::SheetCells cells;
  ASSERT_TRUE(converter::xls_read_sheet(globals, converter::ByteView(stream), 0, counter, cells));
  EXPECT_EQ(cells.hidden_columns, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 255}}));
  EXPECT_TRUE(cells.hidden_rows.contains(7));
  EXPECT_EQ(cells.merged_ranges,
            (std::vector<converter::MergedRange>{{2, 1, 5, 1}, {0, 250, 0, 255}}));
  EXPECT_TRUE(cells.cell_texts.contains({0, 0}));  // the chart's EOF did not end the sheet
  EXPECT_FALSE(cells.cell_texts.contains({1, 0}));
}

// A drawing of one shape anchored at (row, col), optionally hidden.
Bytes drawing(std::uint16_t row, std::uint16_t col, bool hidden = false, std::uint32_t container_excess = 0) {
  // Anchor header: type 0xF010 with an 18-byte body; the column is at body offset 2 and the row at
  // offset 6.
  Bytes anchor;
  put16(anchor, 0x0000);
  put16(anchor, 0xF010);
  put32(anchor, 18);
  put16(anchor, 0);
  put16(anchor, col);
  put16(anchor, 0);
  put16(anchor, row);
  anchor.resize(anchor.size() + 10, 0);
  Bytes opt;
  if (hidden) {
    put16(opt, 0x0013);  // version 3, one property
    put16(opt, 0xF00B);
    put32(opt, 6);
    // Property 0x03BF with bits 17 and 1 set is what makes Checkboxes treat the shape as hidden.
    put16(opt, 0x03BF);
    put32(opt, (1u << 17) | 2u);
  }
  Bytes shape;
  put16(shape, 0x000F);
  put16(shape, 0xF004);
  // container_excess declares more container bytes than follow; Checkboxes uses this for the
  // broken container that yields nothing.
  put32(shape, static_cast<std::uint32_t>(opt.size() + anchor.size()) + container_excess);
  shape.insert(shape.end(), opt.begin(), opt.end());
  shape.insert(shape.end(), anchor.begin(), anchor.end());
  return record(0x00EC, shape);
}

// The first sub-record carries object_type (0x000B for the checkbox, 0x0012 for the list box in
// Checkboxes); the second carries `checked`, where 1 gives [x], 0 gives [ ] and 2 gives nothing.
Bytes checkbox_obj(std::uint16_t checked, std::uint16_t object_type = 0x000B) {
  Bytes p;
  put16(p, 0x15);
  put16(p, 18);
  put16(p, object_type);
  p.resize(p.size() + 16, 0);
  put16(p, 0x12);
  put16(p, 8);
  put16(p, checked);
  p.resize(p.size() + 6, 0);
  put16(p, 0);
  put16(p, 0);
  return record(0x005D, p);
}

// Byte 10 holds the length, cast to one byte, so text must stay under 256 characters. The first
// CONTINUE starts with flag 0 for 8-bit characters, and a second CONTINUE of 16 zero bytes
// follows.
Bytes txo(std::string_view text) {
  Bytes p(18, 0);
  p[10] = static_cast<std::uint8_t>(text.size());
  Bytes chars{0};
  put_bytes(chars, text);
  return cat({record(0x01B6, p), record(0x003C, chars), record(0x003C, Bytes(16, 0))});
}

TEST(XlsReader, Checkboxes) {
  EXPECT_EQ(one_sheet(cat({drawing(5, 2), checkbox_obj(1), txo("Agree")})),
            (Lines{"[x] Agree", "--"}));
  // The label follows a second drawing that has no OBJ of its own, so the first checkbox prints
  // without a label and the second shape prints nothing.
  EXPECT_EQ(one_sheet(cat({drawing(0, 0), checkbox_obj(0), drawing(1, 0), txo("Label")})), (Lines{"[ ]", "--"}));
  // Nothing: a mixed state, a hidden shape, a column past 255, a broken
  // container, a list box object.
  for (const Bytes& records : {cat({drawing(0, 0), checkbox_obj(2), txo("a")}),
                               cat({drawing(0, 0, true), checkbox_obj(1), txo("a")}),
                               cat({drawing(0, 256), checkbox_obj(1), txo("a")}),
                               cat({drawing(0, 0, false, 1), checkbox_obj(1), txo("a")}),
                               cat({drawing(0, 0), checkbox_obj(1, 0x0012), txo("a")})}) {
    EXPECT_EQ(one_sheet(records), Lines{});
  }
  // A drawing continued over CONTINUE records is joined before it is scanned.
  const Bytes whole = drawing(3, 1);
  // Strips the 4-byte record header; the first 10 payload bytes stay in the drawing record and the
  // rest go into a CONTINUE.
  const Bytes payload(whole.begin() + 4, whole.end());
  const Bytes split = cat({record(0x00EC, Bytes(payload.begin(), payload.begin() + 10)),
                           record(0x003C, Bytes(payload.begin() + 10, payload.end()))});
  EXPECT_EQ(one_sheet(cat({split, checkbox_obj(1), txo("ok")})), (Lines{"[x] ok", "--"}));
}

TEST(XlsReader, GlobalsFormatsAndEncodings) {
  // Custom formats (the later one wins), an XF index past the list, 1904 dates.
  const Bytes globals = cat({format(164, "0.0"), format(164, "0.000"), xf(0), xf(164), xf(14),
                             record(0x0022, {1, 0})});
  // XF 1 points to format 164, whose later "0.000" gives 2.000. XF 9 is past the three-entry list
  // and prints 2. XF 2 uses format 14, so 1 in 1904 mode becomes 1904-01-02.
  EXPECT_EQ(one_sheet(cat({number(0, 0, 2, 1), number(0, 1, 2, 9), number(0, 2, 1, 2)}), globals),
            (Lines{"2.000|2|1904-01-02", "--"}));

  // BIFF5 with code page 1251: names and labels decode; SST records are ignored.
  Bytes cp;
  put16(cp, 1251);
  // A BIFF5 label: a 16-bit length of 3, then three code-page bytes that the 1251 decoder turns
  // into the expected text, as it does the sheet name.
  Bytes label5 = cell_header(0, 0);
  put16(label5, 3);
  label5.insert(label5.end(), {0xC4, 0xE0, 0x21});
  const Bytes records5 = cat({record(0x0204, label5), label_sst(0, 1, 0)});
  // The empty sheet B prints nothing, yet with two visible sheets the first keeps its heading;
  // label_sst adds no column in BIFF5.
  EXPECT_EQ(lines_of(cat({record(0x0042, cp), sst({"shared"})}),
                     {Sheet{"\xCB\xE8\xF1\xF2", 0, 0x10, records5}, Sheet{"B", 0, 0x10, {}}}, 0x0500),
            (Lines{"## \u041b\u0438\u0441\u0442", "\u0414\u0430!", "--"}));
  // Code page 1200 keeps windows-1252.
  put16(cp = {}, 1200);
  Bytes label_e = cell_header(0, 0);
  put16(label_e, 1);
  label_e.push_back(0xE9);
  EXPECT_EQ(lines_of(record(0x0042, cp), {Sheet{"S", 0, 0x10, record(0x0204, label_e)}}, 0x0500),
            (Lines{"\u00e9", "--"}));
}

}  // namespace
