#pragma once
// A second reading of an Identity-H/V font's ToUnicode map, for fonts whose
// ToUnicode codes do not look like the CIDs the font uses: the map read at
// each CID's glyph id, or its texts renumbered from 1.

#include <cstdint>
#include <optional>

#include "fonts/unicode_cmap.h"
#include "reader/qpdf_document.h"

namespace morvath {

struct AdjustedToUnicode {
  // Always the map given, unchanged.
  UnicodeCMap tounicode;
  std::optional<UnicodeCMap> extra;
};

// `max_decoded_bytes` caps the CIDToGIDMap decode.
AdjustedToUnicode adjust_identity_tounicode(UnicodeCMap tounicode, const reader::PdfObject& font,
                                            const reader::QpdfDocument& document, std::uint64_t max_decoded_bytes);

// Whether an entry of the descendant's W array spans `code`.
bool parse_w_array(const reader::PdfObject& descendant, std::uint16_t code);

// Most range codes the renumbered reading expands.
inline constexpr std::uint32_t max_renumbered_range_codes = 65536;

// The renumbered reading: the map's codes in ascending order become 1, 2, 3 ...
UnicodeCMap renumber_tounicode(const UnicodeCMap& tounicode);

}  // namespace morvath
