#pragma once
// The built-in encoding of a Type 1 or bare CFF program, read by FreeType:
// the glyph name each byte code selects. A simple font without an Encoding
// of its own shows its codes through it.

#include <array>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace morvath::fontfile {

// One entry per code; empty where the code selects no glyph or the glyph has
// no name. Nothing when FreeType does not read the program as Type 1 or as
// bare CFF, or the program has no encoding of its own.
std::optional<std::array<std::string, 256>> builtin_encoding_glyph_names(kolvex::ByteView program);

}  // namespace morvath::fontfile
