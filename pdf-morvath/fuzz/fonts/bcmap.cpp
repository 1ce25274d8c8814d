// Both binary CMap readers on the same arbitrary bytes: the UCS2 reader and
// the predefined code-to-CID reader. usecmap targets are looked for in an
// empty folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/bcmap.h"
#include "fonts/predefined_cmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string dir = "/tmp/morvath-fuzz-bcmaps-XXXXXX";
  if (::mkdtemp(dir.data()) != nullptr) ::setenv("PDF_MORVATH_BCMAPS_DIR", dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  if (const auto map = morvath::parse_bcmap(bytes, std::uint64_t{1} << 24))
    for (std::uint32_t code : {0u, 0x20u, 0xFFFFu}) (void)morvath::cmap_lookup(*map, static_cast<std::uint16_t>(code));
  if (const auto cids = morvath::read_predefined_bcmap(bytes))
    for (std::uint32_t code : {0u, 0x20u, 0xFFFFu}) (void)cids->map.code_to_cid.get(static_cast<std::uint16_t>(code));
  return 0;
}
