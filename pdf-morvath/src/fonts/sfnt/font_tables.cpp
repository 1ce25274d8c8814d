#include "fonts/sfnt/font_tables.h"

#include "fonts/sfnt/big_endian.h"

namespace morvath::sfnt {

std::optional<std::uint16_t> glyph_count(const FontFile& font) {
  const auto maxp = font.table(make_tag('m', 'a', 'x', 'p'));
  if (!maxp) return std::nullopt;
  return read_u16(*maxp, 4);
}

std::optional<double> italic_angle(const FontFile& font) {
  const auto post = font.table(make_tag('p', 'o', 's', 't'));
  if (!post) return std::nullopt;
  const auto fixed = read_u32(*post, 4);
  if (!fixed) return std::nullopt;
  return static_cast<double>(static_cast<std::int32_t>(*fixed)) / 65536.0;
}

std::optional<kolvex::ByteView> os2_table(const FontFile& font) {
  return font.table(make_tag('O', 'S', '/', '2'));
}

}  // namespace morvath::sfnt
