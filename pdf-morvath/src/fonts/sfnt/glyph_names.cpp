#include "fonts/sfnt/glyph_names.h"

#include "fonts/sfnt/big_endian.h"
#include "fontfile/cff_glyph_names.h"

namespace morvath::sfnt {
namespace {

constexpr std::uint32_t tag_cff = make_tag('C', 'F', 'F', ' ');

}  // namespace

GlyphNames::GlyphNames(const FontFile& font, std::uint32_t glyph_count)
    : font_(font), glyph_count_(glyph_count), post_(font) {}

std::optional<std::string_view> GlyphNames::name(std::uint32_t glyph) {
  if (auto from_post = post_.name(glyph)) return from_post;
  if (!charset_read_) {
    charset_read_ = true;
    if (font_.version() == version_cff && font_.table(tag_cff))
      charset_ = fontfile::cff_charset_glyph_names(font_.data(), glyph_count_);
  }
  if (glyph >= charset_.size() || charset_[glyph].empty()) return std::nullopt;
  return charset_[glyph];
}

}  // namespace morvath::sfnt
