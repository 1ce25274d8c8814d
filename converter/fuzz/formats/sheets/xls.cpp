// The Excel 97-2003 road: the input is the Workbook stream of a compound
// file made in memory, so mutations reach the BIFF records rather than the
// compound file's tables; then the grid and the writer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "convert.h"
#include "support/cfb_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  converter::testing::CfbWriter writer;
  writer.add_stream("Workbook", std::vector<std::uint8_t>(data, data + size));
  const std::vector<std::uint8_t> file = writer.build();
  auto markdown = converter::to_markdown_bytes(converter::ByteView(file), converter::DocumentFormat::Spreadsheet);
  (void)markdown;
  return 0;
}
