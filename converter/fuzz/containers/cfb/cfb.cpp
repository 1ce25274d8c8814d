// Opens a compound file and reads every stream through the converter's API.
#include <cstddef>
#include <cstdint>

#include "containers/cfb/cfb_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto file = converter::open_compound_file(bytes);
  if (!file) return 0;
  for (const auto& s : file->streams()) {
    auto got = converter::read_cfb_stream(*file, s.path);
    (void)got;
  }
  (void)converter::ole_in_ooxml_error(bytes);
  return 0;
}
