// Reads arbitrary bytes as a delimited-text file.
#include <cstddef>
#include <cstdint>

#include "formats/csv/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = converter::read_csv(converter::ByteView(data, size));
  (void)doc;
  return 0;
}
