#pragma once
// Unicode maps for composite (Type0) fonts without a usable ToUnicode CMap:
// through the font's Encoding CMap and its character collection's UCS2 map,
// or, for Identity fonts, through the embedded program or the collection.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "fonts/unicode_cmap.h"
#include "reader/qpdf_document.h"

namespace morvath {

// Where the font-program reader plugs in: the map from glyph id to text
// that an embedded TrueType/OpenType program gives, or none.
using ProgramGlyphCMap = std::function<std::optional<UnicodeCMap>(kolvex::ByteView program)>;

// No ranges, no single mappings, pass-through off, code width 0.
UnicodeCMap empty_unicode_cmap();

// The collection's "Adobe-<ordering>-UCS2" file, code width 2; none when
// missing, malformed or empty. Files of at most `max_file_bytes`.
std::optional<UnicodeCMap> load_ucs2_cmap(std::string_view ordering, std::uint64_t max_file_bytes);

// The descendant's character collection: GB1, CNS1 and Japan1 through their
// UCS2 files, Korea1 through the built-in table; anything else none.
std::optional<UnicodeCMap> cid_ordering_cmap(const reader::PdfObject& descendant, std::uint64_t max_file_bytes);

// Code to CID through the font's Encoding (Identity, a predefined CMap or an
// embedded CMap stream), then CID to text through the descendant's UCS2 map.
// `max_bytes` caps both the stream decodes and the files read.
std::optional<UnicodeCMap> build_predefined_cid_map(const reader::PdfObject& font, const reader::QpdfDocument& document,
                                                    std::uint64_t max_bytes);

// For Identity-H/V Type0 fonts: CID to text from the embedded program
// (through the CIDToGIDMap), else from the character collection.
std::optional<UnicodeCMap> build_cid_font_map(const reader::PdfObject& font, const reader::QpdfDocument& document,
                                              std::uint64_t max_bytes, const ProgramGlyphCMap& program_glyph_cmap);

}  // namespace morvath
