// The code-to-CID CMap parser on arbitrary text, with lookups of its pairs.
#include <cstddef>
#include <cstdint>

#include "fonts/cid_cmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto map = morvath::parse_cid_cmap(kolvex::ByteView(data, size));
  if (!map) return 0;
  for (std::uint32_t code : {0u, 0x20u, 0x8140u, 0xFFFFu}) (void)map->code_to_cid.get(static_cast<std::uint16_t>(code));
  return 0;
}
