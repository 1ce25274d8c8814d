#include "fontfile/cff_glyph_names.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <climits>
#include <cstring>
#include <string_view>

namespace morvath::fontfile {
namespace {

// A library and a face for one call, released on every path.
class Face {
 public:
  explicit Face(kolvex::ByteView program) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    if (program.size() > static_cast<std::size_t>(LONG_MAX)) return;
    if (FT_New_Memory_Face(library_, program.data(), static_cast<FT_Long>(program.size()), 0, &face_) != 0)
      face_ = nullptr;
  }
  ~Face() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace

std::vector<std::string> cff_charset_glyph_names(kolvex::ByteView program, std::uint32_t glyph_count) {
  std::vector<std::string> names;
  const Face face(program);
  FT_Face f = face.get();
  if (f == nullptr || !FT_HAS_GLYPH_NAMES(f)) return names;
  const char* format = FT_Get_Font_Format(f);
  if (format == nullptr || std::string_view(format) != "CFF") return names;
  names.resize(glyph_count);
  char buffer[256];
  for (std::uint32_t g = 0; g < glyph_count; ++g) {
    // Past FreeType's own count the call fails and the glyph stays unnamed.
    if (FT_Get_Glyph_Name(f, g, buffer, sizeof buffer) != 0) continue;
    names[g].assign(buffer, strnlen(buffer, sizeof buffer));
  }
  return names;
}

}  // namespace morvath::fontfile
