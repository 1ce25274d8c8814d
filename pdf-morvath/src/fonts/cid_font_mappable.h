#pragma once
// The dictionary half of the composite font mappability test: whether a
// Type0 font without ToUnicode can still be mapped to Unicode, from its
// descendant's W array or from the cmap of the program it embeds.

#include <cstdint>
#include <optional>

#include "reader/qpdf_document.h"

namespace morvath {

// `max_decoded_bytes` caps the decode of the embedded program.
bool cid_font_is_mappable(const reader::QpdfDocument& document, const reader::PdfObject& type0_font,
                          std::uint64_t max_decoded_bytes);

// False when the object is not a stream, does not decode, or carries no
// qualifying Unicode cmap; stored bytes are never used here.
bool embedded_font_maps_unicode(const reader::QpdfDocument& document, reader::ObjectId font_file,
                                std::uint64_t max_decoded_bytes);

// The FontFile2 reference when given, else the descriptor's FontFile3 when it
// is a reference.
std::optional<reader::ObjectId> font_file3_ref(std::optional<reader::ObjectId> font_file2,
                                               const reader::PdfObject& descriptor);

}  // namespace morvath
