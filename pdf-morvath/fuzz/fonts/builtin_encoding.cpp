// Arbitrary bytes as an embedded Type 1 or bare CFF program: FreeType reads
// its own encoding, and the glyph names it gives become a code map.
#include <cstddef>
#include <cstdint>

#include "fontfile/builtin_encoding.h"
#include "fonts/builtin_encoding_map.h"
#include "fonts/glyph_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto names = morvath::fontfile::builtin_encoding_glyph_names(kolvex::ByteView(data, size));
  if (!names) return 0;
  (void)morvath::builtin_encoding_cmap(*names, morvath::reader::PdfObject(), morvath::glyph_name_to_unicode);
  return 0;
}
