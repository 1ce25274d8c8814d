// Reads arbitrary bytes as an RTF document, all the way to Markdown.
#include <cstddef>
#include <cstdint>

#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto markdown = converter::to_markdown_bytes(converter::ByteView(data, size), converter::DocumentFormat::Rtf);
  (void)markdown;
  return 0;
}
