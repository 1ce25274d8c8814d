#pragma once
// Reading a composite font's dictionaries the way its CID maps need: the
// descendant font, Identity encodings, stream content through the capped
// decoder, and text of names and strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "reader/qpdf_document.h"

namespace morvath {

// The first element of DescendantFonts when it is a dictionary (references
// followed); none otherwise.
std::optional<reader::PdfObject> descendant_font(const reader::PdfObject& font);

// "Identity-H" or "Identity-V", byte for byte.
bool is_identity_encoding_name(std::string_view name);

// The Encoding entry when it is a name written in the dictionary itself
// (a reference to a name does not count).
std::optional<std::string> direct_encoding_name(const reader::PdfObject& font);

// A stream's decoded content, at most `max_decoded_bytes`, shared with the
// document's kept data; null for anything that is not a stream or does not
// decode. Fresh decodes count against the document's budget for font data.
kolvex::SharedBytes decoded_stream(const reader::QpdfDocument& document, const reader::PdfObject& stream,
                                            std::uint64_t max_decoded_bytes);

// The descendant's CIDSystemInfo Ordering string as text.
std::optional<std::string> cid_ordering(const reader::PdfObject& descendant);

}  // namespace morvath
