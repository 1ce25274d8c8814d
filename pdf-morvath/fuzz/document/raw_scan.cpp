// The raw content operator scan on arbitrary bytes: it must stay linear and
// keep its sets within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/raw_content_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::ShownCodes codes;
  morvath::FontNames names;
  const auto counts = morvath::count_content_operators(kolvex::ByteView(data, size), codes, names);
  // Every counted operator needs at least two bytes of its own.
  if (counts.image_count != 0 || counts.text_ops > size / 2 || counts.font_ops > size / 2 || counts.path_ops > size)
    std::abort();
  if (names.size() > counts.font_ops) std::abort();
  return 0;
}
