#pragma once
// PDF text strings: UTF-16BE after FE FF, else one character per byte.

#include <string>
#include <string_view>

namespace morvath::structure {

// UTF-8 text of a PDF string object's bytes. Unpaired surrogates become
// U+FFFD and a last odd byte of UTF-16 is ignored.
std::string decode_pdf_text_string(std::string_view bytes);

}  // namespace morvath::structure
