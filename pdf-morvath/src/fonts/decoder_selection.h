#pragma once
// Which of a font's Unicode maps comes first: its ToUnicode map, or one
// built from the font's own data (Encoding CMap and collection, embedded
// program). A small ToUnicode map (under ten entries) often covers only a
// few codes, so the font's own map goes ahead of it.

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "fonts/font_decoder.h"
#include "reader/qpdf_document.h"

namespace morvath {

inline constexpr std::size_t small_tounicode_entries = 10;

// For a font whose ToUnicode stream sits in its dictionary: all builders are
// tried and a large ToUnicode map may yield second place to a larger one.
std::optional<FontDecoder> build_font_decoder(kolvex::ByteView tounicode, const reader::PdfObject& font,
                                              const reader::QpdfDocument& document, std::uint64_t max_bytes);

// For a font whose ToUnicode is a shared stream, decided once per document:
// a large ToUnicode map keeps first place and only the predefined CMap backs it.
std::optional<FontDecoder> build_document_font_decoder(kolvex::ByteView tounicode, const reader::PdfObject& font,
                                                       const reader::QpdfDocument& document,
                                                       std::uint64_t max_bytes);

}  // namespace morvath
