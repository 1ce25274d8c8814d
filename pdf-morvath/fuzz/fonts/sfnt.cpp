// The sfnt reader on arbitrary bytes: the table directory, every cmap
// subtable's glyph lookups, covered ranges and mapping test, the Unicode
// question, the glyph tables and maps built from them, glyph names and the
// style bits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fonts/font_program_unicode.h"
#include "fonts/font_descriptor_style.h"
#include "fonts/glyph_unicode_table.h"
#include "fonts/sfnt/cmap.h"
#include "fonts/sfnt/font_file.h"
#include "fonts/sfnt/font_tables.h"
#include "fonts/sfnt/glyph_names.h"
#include "fonts/truetype_map.h"

namespace {

// Any one-byte name is its own character.
std::optional<char32_t> one_byte_names(std::string_view name) {
  if (name.size() != 1) return std::nullopt;
  return static_cast<unsigned char>(name[0]);
}

morvath::FontStyle no_name_style(std::string_view) { return {}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  (void)morvath::font_program_maps_unicode(bytes);
  (void)morvath::truetype_unicode_table(bytes, one_byte_names);
  (void)morvath::program_glyph_cmap(bytes, one_byte_names);
  (void)morvath::font_program_style(bytes, no_name_style);
  const auto font = morvath::sfnt::FontFile::parse(bytes);
  if (!font) return 0;
  for (const auto& t : font->tables()) (void)font->table(t.tag);
  (void)morvath::sfnt::italic_angle(*font);
  (void)morvath::sfnt::os2_table(*font);
  const std::uint32_t glyphs = morvath::sfnt::glyph_count(*font).value_or(0);
  morvath::sfnt::GlyphNames names(*font, glyphs);
  for (std::uint32_t g = 0; g < glyphs && g < 512; ++g) (void)names.name(g);
  const auto subtables = morvath::sfnt::read_cmap(*font);
  if (!subtables) return 0;
  for (const auto& s : *subtables) {
    (void)morvath::sfnt::cmap_maps_any_code(s);
    for (std::uint32_t code : {0u, 0x20u, 0x41u, 0x8140u, 0xFFFFu, 0x1F600u, 0xFFFFFFFFu})
      (void)morvath::sfnt::cmap_glyph(s, code);
    std::size_t ranges = 0;
    morvath::sfnt::for_each_cmap_range(s, [&](std::uint32_t first, std::uint32_t last) {
      if (first > last) __builtin_trap();
      return ++ranges < 4096;
    });
  }
  return 0;
}
