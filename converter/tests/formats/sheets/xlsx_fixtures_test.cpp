// Workbooks saved by LibreOffice Calc from the sources in fixtures/source:
// custom and built-in formats, several sheets, a hidden sheet, hidden rows
// and columns, merges, booleans, errors and cached formula values, and the
// 1904 date system. The Formats sheet's texts are those of Calc's CSV
// export with cells as shown, except where noted.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xlsx_test_util.h"

namespace {

using xlsx_test::Lines;

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/sheets/fixtures/" + name,
                   std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Lines converted(const std::string& name) {
  const auto bytes = fixture(name);
  EXPECT_FALSE(bytes.empty()) << name;
  auto doc = xlsx_test::read(bytes);
  EXPECT_TRUE(doc) << name << ": " << (doc ? "" : doc.error().debug_string());
  return doc ? xlsx_test::shape(*doc) : Lines{};
}

const Lines formats_workbook = {
    "## Formats",
    "Format|First|Second|Third",
    "thousands2|1,234.50|-1,234,567.89|0.00",
    "thousands0|1,234,567|1,000|-0",  // Calc drops the sign of a value that rounds to zero
    "dec3|3.142|-2.001|0.000",
    "optdec|5|.5|12.35",
    "pct|12.34%|-50.00%|100.00%",
    "scaled|1,234.6k|1.5k|-1.0k",
    "sci|1.23E+04|1.00E-03|-6.02E+23",
    "eng|12.3E+3|500.0E-3|10.0E+9",
    "frac|1 1/4| 1/3|2",  // Calc keeps the trailing spaces of a hidden fraction
    "frac16|1  5/16|  8/16|3  1/16",
    "neg_paren|1,234|(1,234)|0",
    "cond|5.00|big 1500|-3.00",  // Calc shows the second section unsigned even under a condition
    "text|2.3|7.0|0.0",
    "elapsed|36:00:00|6:00:00|90:00:00",
    "time|18:00:00|12:00:00|02:24:00",                                  // fixed time form
    "date|2023-03-15|1900-01-01|1900-03-01",                            // Calc's own epoch shows 1899-12-31
    "datetime|2023-03-15 12:00:00|2023-03-15|2021-01-01 18:00:00",      // fixed date form
    "textdate|2023-03-15|2000-01-01|9999-12-31",
    "text cell|[plain]|General|more",
    "general|0.1|123456789.123457|0.00001",
    "--",
    "## Layout",
    "Merged title{2,1}|^|D1",  // the merge A1:C1 loses its hidden column C
    "Name|Flag|Result",
    "alpha|TRUE|#DIV/0!",
    "beta|FALSE|42",
    "tall{1,2}|r6|alpha!",
    "^|r7|last",
    "--",
};

TEST(XlsxFixtures, WorkbookSavedByCalc) { EXPECT_EQ(converted("workbook-formats.xlsx"), formats_workbook); }

TEST(XlsxFixtures, MacroWorkbookReadsAlike) { EXPECT_EQ(converted("workbook-formats.xlsm"), formats_workbook); }

TEST(XlsxFixtures, DatesOfThe1904System) {
  // Serial 0 shows the General display under a date-only format and the
  // time of day under a date-and-time format (magnitudes below one day).
  EXPECT_EQ(converted("workbook-1904.xlsx"), (Lines{"serial|date|datetime", "0|0|00:00:00", "1|1904-01-02|1904-01-02",
                                                    "45000.5|2027-03-16|2027-03-16 12:00:00",
                                                    "1462|1908-01-02|1908-01-02", "2957003|9999-12-31|9999-12-31",
                                                    "--"}));
}

}  // namespace
