#pragma once
// Formats named by media types, root namespaces and file-name extensions.

#include <optional>
#include <string_view>

#include "document_format.h"

namespace converter {

// "application/vnd.oasis.opendocument.text" and friends; a "-template"
// suffix is recognised as its document.
std::optional<DocumentFormat> format_from_mimetype(std::string_view media_type);

// The namespace of an OOXML main part's document element.
std::optional<DocumentFormat> format_from_root_namespace(const std::string* ns);

}  // namespace converter
