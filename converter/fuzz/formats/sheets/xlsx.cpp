// The XLSX road: workbook container choice, workbook, shared strings,
// styles, sheets, VML checkboxes, grid and writer. An input that starts like
// a ZIP archive is read as it is; any other input is split at
// "\n--part--\n" lines into the parts of a workbook, packed into a stored
// archive first, so that mutations reach the reader rather than the
// archive's checksums.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "convert.h"
#include "support/zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> packed;
  converter::ByteView bytes(data, size);
  if (!input.starts_with("PK")) {
    static constexpr std::string_view names[] = {
        "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
        "xl/sharedStrings.xml",     "xl/styles.xml",              "xl/worksheets/_rels/sheet1.xml.rels",
        "xl/drawings/vmlDrawing1.vml", "xl/worksheets/sheet2.xml"};
    packed = test_support::zip_split_parts(input, names);
    bytes = converter::ByteView(packed);
  }
  auto markdown = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Spreadsheet);
  (void)markdown;
  return 0;
}
