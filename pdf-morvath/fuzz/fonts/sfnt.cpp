// The sfnt reader on arbitrary bytes: the table directory, every cmap
// subtable's glyph lookups and its mapping test, and the Unicode question.
#include <cstddef>
#include <cstdint>

#include "document/font_program_unicode.h"
#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  (void)morvath::font_program_maps_unicode(bytes);
  const auto font = morvath::sfnt::FontFile::parse(bytes);
  if (!font) return 0;
  for (const auto& t : font->tables()) (void)font->table(t.tag);
  const auto subtables = morvath::sfnt::read_cmap(*font);
  if (!subtables) return 0;
  for (const auto& s : *subtables) {
    (void)morvath::sfnt::cmap_maps_any_code(s);
    for (std::uint32_t code : {0u, 0x20u, 0x41u, 0x8140u, 0xFFFFu, 0x1F600u, 0xFFFFFFFFu})
      (void)morvath::sfnt::cmap_glyph(s, code);
  }
  return 0;
}
