// Excel 97-2003 workbooks saved by LibreOffice Calc (fixtures/source: the
// same sources as the XLSX fixtures, and a text workbook): they read as the
// XLSX saves of the same sources do, and text in several scripts, with a
// shared string continued over CONTINUE records, comes through whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xlsx_test_util.h"

namespace {

using xlsx_test::Lines;

Lines converted(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/sheets/fixtures/" + name,
                   std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_FALSE(bytes.empty()) << name;
  auto doc = xlsx_test::read(bytes);
  EXPECT_TRUE(doc) << name << ": " << (doc ? "" : doc.error().debug_string());
  return doc ? xlsx_test::shape(*doc) : Lines{};
}

TEST(XlsFixtures, ReadAsTheXlsxSavesOfTheSameWorkbooks) {
  Lines xlsx = converted("workbook-formats.xlsx");
  Lines xls = converted("workbook-formats.xls");
  ASSERT_FALSE(xlsx.empty());
  // Calc caches no text for a string formula in this format: the file holds 0.
  for (std::string& line : xlsx) {
    if (line == "tall{1,2}|r6|alpha!") line = "tall{1,2}|r6|0";
  }
  EXPECT_EQ(xls, xlsx);
  EXPECT_EQ(converted("workbook-1904.xls"), converted("workbook-1904.xlsx"));
}

TEST(XlsFixtures, TextInSeveralScriptsAndAContinuedString) {
  std::string long_text;
  for (int i = 0; i < 1500; ++i) long_text += (i ? " " : "") + std::string("слово") + std::to_string(i);
  EXPECT_EQ(converted("workbook-text.xls"), (Lines{"Привет мир|中文字符", "Кириллица|" + long_text, "--"}));
}

}  // namespace
