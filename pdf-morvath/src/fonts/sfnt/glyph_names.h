#pragma once
// A glyph's name in a font program: from the 'post' table when it names the
// glyph, else from the CFF charset of an OpenType program with CFF outlines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/sfnt/font_file.h"
#include "fonts/sfnt/post_names.h"

namespace morvath::sfnt {

class GlyphNames {
 public:
  // Borrows the font; `glyph_count` bounds the glyphs the charset is read for.
  GlyphNames(const FontFile& font, std::uint32_t glyph_count);

  // The view lives as long as this object and the font's bytes.
  std::optional<std::string_view> name(std::uint32_t glyph);

 private:
  const FontFile& font_;
  std::uint32_t glyph_count_ = 0;
  PostGlyphNames post_;
  // Read once, on the first glyph the 'post' table does not name.
  bool charset_read_ = false;
  std::vector<std::string> charset_;
};

}  // namespace morvath::sfnt
