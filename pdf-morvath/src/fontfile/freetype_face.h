#pragma once
// A FreeType library and one face read from a font program in memory, both
// released on every path.

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/bytes.h"

namespace morvath::fontfile {

class FreetypeFace {
 public:
  // The face is null when FreeType does not start or does not read the program.
  explicit FreetypeFace(kolvex::ByteView program);
  ~FreetypeFace();
  FreetypeFace(const FreetypeFace&) = delete;
  FreetypeFace& operator=(const FreetypeFace&) = delete;

  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace morvath::fontfile
