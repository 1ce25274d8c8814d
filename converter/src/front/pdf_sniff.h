#pragma once
// The PDF front door's header test, and what non-PDF bytes look like.

#include <string>

#include "base/bytes.h"
#include "convert_error.h"

namespace converter {

// "%PDF-" within the first 1024 bytes, after an optional byte-order mark
// and PDF white space.
bool has_pdf_header(ByteView bytes);

// A short English text naming what the bytes look like; for bytes that
// failed the header test.
std::string sniff_non_pdf(ByteView bytes);

}  // namespace converter
