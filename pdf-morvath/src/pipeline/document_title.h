#pragma once
// The document information dictionary's Title.

#include <optional>
#include <string>

#include "reader/qpdf_document.h"

namespace morvath {

// Only an Info entry given by reference to a dictionary counts.
std::optional<std::string> document_title(const reader::QpdfDocument& document);

// FE FF starts UTF-16BE; anything else is read as UTF-8 with replacements.
std::string decode_title_string(std::string_view bytes);

}  // namespace morvath
