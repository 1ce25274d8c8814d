// The workbook budgets on the BIFF road: a long shared string named by many
// cells, one sheet listed again and again, and the XF list cap.
#include <gtest/gtest.h>

#include "biff_test_util.h"
#include "xlsx_test_util.h"

namespace {

using namespace biff_test;
using converter::ConvertError;

// An SST of one string of `chars` characters, continued every 8000.
Bytes long_sst(std::size_t chars) {
  Bytes head;
  put32(head, 1);
  put32(head, 1);
  put16(head, static_cast<std::uint32_t>(chars));
  head.push_back(0);
  const std::size_t first = std::min<std::size_t>(chars, 8000);
  head.insert(head.end(), first, 'x');
  Bytes out = record(0x00FC, head);
  for (std::size_t done = first; done < chars; done += 8000) {
    Bytes piece{0};
    piece.insert(piece.end(), std::min<std::size_t>(8000, chars - done), 'y');
    const Bytes r = record(0x003C, piece);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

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

}  // namespace
