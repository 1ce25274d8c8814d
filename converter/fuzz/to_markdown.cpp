// The whole conversion on arbitrary bytes; the first byte picks the format.
#include <cstddef>
#include <cstdint>

#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<converter::DocumentFormat>(data[0] % 12);
  auto md = converter::to_markdown_bytes(converter::ByteView(data + 1, size - 1), format);
  (void)md;
  return 0;
}
