// The workbook budgets on the BIFF road: a long shared string named by many
// cells, one sheet listed again and again, checkbox labels, and the XF list
// cap.
#include <gtest/gtest.h>

#include "biff_test_util.h"
#include "formats/sheets/grid/sheet_cells.h"
#include "formats/sheets/xls/xls_sheet.h"
#include "support/hostile_sheets.h"
#include "xlsx_test_util.h"

namespace {

using namespace biff_test;
using converter::ConvertError;

using test_support::long_sst;

TEST(XlsLimits, ASharedStringNamedByManyCellsIsChargedEachTime) {
  Bytes cells;
  for (std::uint16_t r = 0; r < 10000; ++r) {
    const Bytes c = label_sst(r, 0, 0);
    cells.insert(cells.end(), c.begin(), c.end());
  }
  auto doc = xlsx_test::read(compound_file(workbook_stream(long_sst(65535), {Sheet{"S", 0, 0x10, cells}})));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));

  // The same string read whole over its CONTINUE records, named by a few cells.
  cells.resize(14 * 3);
  auto few = xlsx_test::read(compound_file(workbook_stream(long_sst(65535), {Sheet{"S", 0, 0x10, cells}})));
  ASSERT_TRUE(few);
  const auto lines = xlsx_test::shape(*few);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(8000, 'x') + std::string(65535 - 8000, 'y'));
}

TEST(XlsLimits, OneSheetListedAgainAndAgainMeetsTheGridBudget) {
  // Every BOUNDSHEET names the same substream; each reading is charged.
  Bytes sheet = cat({label(0, 0, "a"), label(3999, 255, "z")});
  std::vector<Sheet> sheets{Sheet{"S", 0, 0x10, sheet}};
  for (int k = 0; k < 3; ++k) sheets.push_back(Sheet{"again", 0, 0x10, {}, 0, 0});
  const Bytes stream = workbook_stream({}, sheets);
  auto doc = xlsx_test::read(compound_file(stream));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(),
            ConvertError::resource_limit("max_grid_slots", "workbook extent covers 4096000 grid positions"));
}

TEST(XlsLimits, TheNamesOfOneSheetAreChargedWithItsFirstTable) {
  // 5,000 names of one sheet of 1,000 cells: every name's positions are
  // charged once the first table is made, not one table at a time until
  // 4,001 of them have filled the grid.
  auto many = xlsx_test::read(test_support::make_xls_number_sheet_named_many_times(5000, 1000));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error(),
            ConvertError::resource_limit("max_grid_slots", "workbook extent covers 5000000 grid positions"));
  auto twice = xlsx_test::read(test_support::make_xls_number_sheet_named_many_times(2, 2));
  ASSERT_TRUE(twice) << twice.error().debug_string();
  EXPECT_EQ(xlsx_test::shape(*twice), (xlsx_test::Lines{"## S0", "0.5|7.5", "--", "## S1", "0.5|7.5", "--"}));
}

TEST(XlsLimits, TheTextOfOneSheetsNamesIsChargedWithItsFirstTable) {
  // 9,000 names of a sheet showing a 60,000-character text, the second of
  // which names a sheet far over the grid: the text of every name is
  // charged once the first table is made, before the next sheet is read,
  // not one copy at a time until 8,947 of them have filled the budget.
  std::vector<Sheet> sheets{Sheet{"A", 0, 0x10, label_sst(0, 0, 0)},
                            Sheet{"Grid", 0, 0x10, cat({label(0, 0, "a"), label(65535, 255, "z")})}};
  for (int k = 1; k < 9000; ++k) sheets.push_back(Sheet{"A", 0, 0x10, {}, 0, 0});
  auto doc = xlsx_test::read(compound_file(workbook_stream(long_sst(60000), sheets)));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(), ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"))
      << doc.error().debug_string();
}

TEST(XlsLimits, EachNameOfASheetCostsItsTextOnce) {
  // A hidden column's cells leave 8,192 bytes of the text budget: a sheet
  // of 2,048 characters fits under four names and not under five.
  Bytes hidden;
  put16(hidden, 1);
  put16(hidden, 1);
  put16(hidden, 0);
  put16(hidden, 0);
  put16(hidden, 1);
  put16(hidden, 0);
  Bytes filler = record(0x007D, hidden);
  for (std::uint16_t r = 0; r < 8192; ++r) {
    const Bytes c = label_sst(r, 1, 0);
    filler.insert(filler.end(), c.begin(), c.end());
  }
  for (const int names : {4, 5}) {
    std::vector<Sheet> sheets{Sheet{"H", 0, 0x10, filler}, Sheet{"A", 0, 0x10, label(0, 0, std::string(2048, 'a'))}};
    for (int k = 1; k < names; ++k) sheets.push_back(Sheet{"A", 0, 0x10, {}, 0, 1});
    auto doc = xlsx_test::read(compound_file(workbook_stream(long_sst(65535), sheets)));
    if (names == 4) {
      ASSERT_TRUE(doc) << doc.error().debug_string();
      EXPECT_EQ(xlsx_test::shape(*doc).size(), 4u * 3u);
    } else {
      ASSERT_FALSE(doc);
      EXPECT_EQ(doc.error(),
                ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
    }
  }
}

TEST(XlsLimits, ASheetNamedManyTimesIsChargedAtEachReading) {
  // A drawing of 64 CONTINUE records (about 520 KB) named 1,100 times walks
  // more record bytes than one workbook may; named twice it reads twice.
  auto many = xlsx_test::read(test_support::make_xls_drawing_named_many_times(1100));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error(),
            ConvertError::resource_limit("max_read_bytes", "sheets read again exceed the record bytes one workbook may walk"));
  EXPECT_TRUE(xlsx_test::read(test_support::make_xls_drawing_named_many_times(2)));
}

// A sheet substream of a checkbox labelled `label`, read with the budgets
// already spent up to `cell_text_bytes` and `sheet_bytes`.
converter::Result<void> read_labelled_sheet(std::string_view label, std::uint64_t cell_text_bytes,
                                            std::uint64_t sheet_bytes) {
  Bytes anchor;
  put16(anchor, 0x0000);
  put16(anchor, 0xF010);
  put32(anchor, 18);
  anchor.resize(anchor.size() + 18, 0);
  Bytes shape;
  put16(shape, 0x000F);
  put16(shape, 0xF004);
  put32(shape, static_cast<std::uint32_t>(anchor.size()));
  shape.insert(shape.end(), anchor.begin(), anchor.end());
  Bytes obj;
  put16(obj, 0x15);
  put16(obj, 18);
  put16(obj, 0x000B);
  obj.resize(obj.size() + 16, 0);
  put16(obj, 0x12);
  put16(obj, 8);
  put16(obj, 1);
  obj.resize(obj.size() + 10, 0);
  Bytes txo(18, 0);
  txo[10] = static_cast<std::uint8_t>(label.size());
  Bytes chars{0};
  put_bytes(chars, label);
  const Bytes stream = cat({record(0x00EC, shape), record(0x005D, obj), record(0x01B6, txo), record(0x003C, chars),
                            record(0x003C, Bytes(16, 0)), eof()});
  converter::XlsGlobals globals;
  globals.cell_text_bytes = cell_text_bytes;
  globals.sheet_bytes = sheet_bytes;
  std::uint64_t counter = 0;
  converter::SheetCells cells;
  auto read = converter::xls_read_sheet(globals, stream, 0, counter, cells);
  if (read) {
    EXPECT_EQ(globals.cell_text_bytes, cell_text_bytes + label.size());
    EXPECT_EQ(globals.sheet_bytes, sheet_bytes + stream.size());
  }
  return read;
}

TEST(XlsLimits, CheckboxLabelsAndSheetRecordsAreCharged) {
  constexpr std::uint64_t text_room = converter::max_workbook_cell_text_bytes;
  constexpr std::uint64_t sheet_room = converter::max_workbook_sheet_bytes;
  EXPECT_TRUE(read_labelled_sheet("Agree", text_room - 5, 0));
  EXPECT_EQ(read_labelled_sheet("Agree", text_room - 4, 0).error(),
            ConvertError::resource_limit("max_total_bytes", "workbook cell texts exceed 536870912 bytes"));
  EXPECT_TRUE(read_labelled_sheet("Agree", 0, sheet_room - 200));
  EXPECT_EQ(read_labelled_sheet("Agree", 0, sheet_room - 20).error(),
            ConvertError::resource_limit("max_read_bytes", "sheets read again exceed the record bytes one workbook may walk"));
}

}  // namespace
