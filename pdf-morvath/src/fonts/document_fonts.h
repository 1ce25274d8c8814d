#pragma once
// The document's font pass: a decoder for every font of every page and of
// the forms they draw that carries enough to be decoded (a shared ToUnicode
// CMap, an embedded program, or a composite font's collection or widths).

#include <cstdint>
#include <unordered_set>

#include "fonts/font_decoder.h"
#include "fonts/font_set.h"
#include "reader/qpdf_document.h"

namespace morvath {

// Decoders for the fonts of one set, under their keys; a key already
// present is left alone, so the first font to reach it decides.
void load_document_fonts(const FontSet& fonts, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                         std::uint64_t max_bytes);

// The fonts of the forms reachable from a resources dictionary, in
// pre-order. `visited` holds the forms already walked (object keys).
void collect_resource_fonts(const reader::PdfObject& resources, const reader::QpdfDocument& document,
                            DocumentDecoders& decoders, std::unordered_set<std::uint64_t>& visited,
                            std::uint64_t max_bytes);

// Every page in order, then its forms. Never fails.
DocumentDecoders document_font_pass(const reader::QpdfDocument& document, std::uint64_t max_bytes);

}  // namespace morvath
