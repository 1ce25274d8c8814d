#pragma once
// Tagged PDFs whose producers wrote a structure type as a bare word after
// "/S " instead of a name: the slash goes back in for the standard types.

#include <optional>

#include "base/bytes.h"
#include "convert_error.h"

namespace converter {

// The repaired copy, or nothing when no type needed the slash.
std::optional<Bytes> repair_structure_types(ByteView bytes);

}  // namespace converter
