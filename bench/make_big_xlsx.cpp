// Writes the large workbook of the spreadsheet speed check: two sheets of
// 50,000 rows by 10 columns (1,000,000 cells) of numbers, dates and shared
// strings under number formats.
//   kolvex-make-xlsx OUT.xlsx [ROWS]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/xlsx_builder.h"

namespace {

std::string column_name(int c) { return std::string(1, static_cast<char>('A' + c)); }

std::string sheet_xml(int rows, int seed) {
  std::string data;
  data.reserve(static_cast<std::size_t>(rows) * 400);
  for (int r = 1; r <= rows; ++r) {
    const std::string rn = std::to_string(r);
    data += "<row r=\"" + rn + "\">";
    const auto cell = [&](int c, const std::string& attrs, const std::string& v) {
      data += "<c r=\"" + column_name(c) + rn + "\"" + attrs + "><v>" + v + "</v></c>";
    };
    const long k = static_cast<long>(r) * 7919 + seed;
    cell(0, " t=\"s\"", std::to_string(k % 1000));
    cell(1, "", std::to_string(k % 100000));
    cell(2, " s=\"1\"", std::to_string(k % 1000000) + ".25");
    cell(3, " s=\"2\"", std::to_string(36526 + k % 9000));
    cell(4, " s=\"3\"", "0." + std::to_string(k % 997));
    cell(5, " t=\"s\"", std::to_string((k / 3) % 1000));
    cell(6, " s=\"4\"", std::to_string(k) + "e" + std::to_string(k % 40 - 20));
    cell(7, " s=\"5\"", std::to_string(40000 + k % 5000) + ".75");
    cell(8, " s=\"6\"", std::to_string(k % 100) + ".3125");
    cell(9, " t=\"s\" s=\"7\"", std::to_string((k / 7) % 1000));
    data += "</row>";
  }
  return test_support::worksheet_part(data);
}

}  // namespace

int main(int argc, char** argv) {
  // An option where the path belongs would otherwise become the file's name.
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: kolvex-make-xlsx OUT.xlsx [ROWS]\n");
    return 2;
  }
  const int rows = argc > 2 ? std::atoi(argv[2]) : 50000;
  if (rows <= 0) {
    std::fprintf(stderr, "kolvex-make-xlsx: ROWS must be a positive number\n");
    return 2;
  }
  std::vector<std::string> strings;
  for (int k = 0; k < 1000; ++k) strings.push_back("item " + std::to_string(k) + " of the catalogue");
  test_support::XlsxLayout layout;
  layout.shared_strings = test_support::shared_strings_part(strings);
  layout.styles =
      test_support::styles_part({{164, "yyyy-mm-dd"}, {165, "0.00%"}, {166, "m/d/yy h:mm"}, {167, "\"<\"@\">\""}},
                                {0, 4, 164, 165, 11, 166, 12, 167});
  layout.sheets = {{"First", sheet_xml(rows, 1), {}, {}}, {"Second", sheet_xml(rows, 2), {}, {}}};
  const auto bytes = test_support::build_xlsx(layout);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
