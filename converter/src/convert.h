#pragma once
// The converter's public entry points.

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "convert_error.h"
#include "document_format.h"

namespace converter {

// The whole document in, Markdown (UTF-8) or the reason there is none out.
Result<std::string> to_markdown_bytes(ByteView bytes, DocumentFormat format);

// Recognises a format by content; nothing when the bytes say nothing.
std::optional<DocumentFormat> detect_format(ByteView bytes);

// Recognises a format by the file name's extension, case-insensitively.
std::optional<DocumentFormat> format_from_extension(std::string_view path);

}  // namespace converter
