// The ToUnicode CMap parser on arbitrary text, with lookups of the map it
// builds. usecmap targets are looked for in an empty folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/tounicode_cmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string dir = "/tmp/morvath-fuzz-bcmaps-XXXXXX";
  if (::mkdtemp(dir.data()) != nullptr) ::setenv("PDF_MORVATH_BCMAPS_DIR", dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto map = morvath::parse_tounicode_cmap(kolvex::ByteView(data, size), std::uint64_t{1} << 24);
  if (!map) return 0;
  for (std::uint32_t code : {0u, 0x20u, 0x41u, 0x8140u, 0xFFFFu}) (void)morvath::cmap_lookup(*map, static_cast<std::uint16_t>(code));
  return 0;
}
