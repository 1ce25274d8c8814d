#pragma once
// A CID font's CIDToGIDMap and the re-keying of a glyph-keyed Unicode map
// by CID through it.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "fonts/unicode_cmap.h"
#include "reader/qpdf_document.h"

namespace morvath {

// Entry i is the glyph of CID i.
using CidToGid = std::vector<std::uint16_t>;

// Big-endian 16-bit values; an odd last byte is ignored; none below 2 bytes.
std::optional<CidToGid> read_be_u16_array(kolvex::ByteView bytes);

// The descendant's CIDToGIDMap stream; none when absent, a name (Identity
// or not), of another kind, or not decodable within `max_decoded_bytes`.
std::optional<CidToGid> read_cid_to_gid_map(const reader::PdfObject& descendant, const reader::QpdfDocument& document,
                                            std::uint64_t max_decoded_bytes);

// CID i maps to the text `glyph_map` gives glyph array[i]; CIDs wrap at
// 65536, a later entry replacing the earlier. None when nothing mapped.
std::optional<UnicodeCMap> rekey_glyph_cmap_by_cid(const UnicodeCMap& glyph_map, const CidToGid& array);

}  // namespace morvath
