/*
 * Owns one FreeType library and one face read from memory. On failure the constructor leaves the
 * pointers null, and the destructor frees only those that are set.
 */
#include "fontfile/freetype_face.h"

#include <climits>
#include <cstddef>

namespace morvath::fontfile {

FreetypeFace::FreetypeFace(kolvex::ByteView program) {
  if (FT_Init_FreeType(&library_) != 0) {
    // Reset to null so the destructor does not release a library that never started.
    library_ = nullptr;
    return;
  }
  // A program too large for FT_Long leaves the face null, while the library is still freed later.
  if (program.size() > static_cast<std::size_t>(LONG_MAX)) return;
  if (FT_New_Memory_Face(library_, program.data(), static_cast<FT_Long>(program.size()), 0, &face_) != 0)
    face_ = nullptr;
}

FreetypeFace::~FreetypeFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

}  // namespace morvath::fontfile
