#pragma once
// Inline pictures: the PICF a picture character's properties point at in
// the "Data" stream, and the first picture record inside it.

#include <cstdint>
#include <optional>

#include "convert_error.h"
#include "formats/doc/context.h"
#include "model/document.h"

namespace converter {

// The Image for the picture character at byte position fc, nothing when no
// picture can be found; fails only when the asset store is full.
Result<std::optional<Inline>> doc_inline_picture(DocContext& ctx, std::uint32_t fc);

}  // namespace converter
