#pragma once
// The decoder key of a font without a ToUnicode entry: the object number of
// its embedded program, or for an Identity composite font without one, of
// its first descendant font.

#include <optional>

#include "fonts/font_decoder.h"
#include "reader/pdf_object.h"

namespace morvath {

// A key whether or not a decoder was built under it.
std::optional<DecoderKey> type0_font_info(const reader::PdfObject& font);

}  // namespace morvath
