// Format recognition never fails, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert.h"

// The same bytes are tried as file content and as an extension string. Both results are discarded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)converter::detect_format(converter::ByteView(data, size));
  (void)converter::format_from_extension(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
