#pragma once
// Glyph names from a font program's 'post' table: format 1 (the standard
// Macintosh order) and format 2 (indices into that order or into the
// table's own Pascal strings). Other formats name no glyph.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {

class PostGlyphNames {
 public:
  // Names nothing without a 'post' table of format 1 or 2.
  explicit PostGlyphNames(const FontFile& font);

  // The glyph's name, none when the table gives none (or an empty one). The
  // view points into the font's bytes or into a constant table.
  std::optional<std::string_view> name(std::uint32_t glyph) const;

 private:
  std::uint32_t format_ = 0;
  kolvex::ByteView indices_;  // format 2: one big-endian index per glyph
  std::vector<std::string_view> strings_;
};

}  // namespace morvath::sfnt
