// Reads arbitrary bytes as the three streams of a Word 97-2003 file, so
// that mutations reach the reader rather than the compound-file checks. The
// input holds the lengths of "WordDocument" and of the table stream, then
// the streams, then the "Data" stream; the compound file around them is
// fixed.
#include <cstddef>
#include <cstdint>

#include "convert.h"
#include "support/doc_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = converter::testing::doc_from_fuzz_input(data, size);
  auto markdown = converter::to_markdown_bytes(file, converter::DocumentFormat::Doc);
  (void)markdown;
  return 0;
}
