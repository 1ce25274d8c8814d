#pragma once
// Content recognisers for the two container kinds. Neither fails: every
// error met while looking inside counts as "no format".

#include <optional>

#include "base/bytes.h"
#include "convert_error.h"
#include "document_format.h"

namespace converter {

// A compound file: the first root child (sibling-tree order) named Book,
// Workbook, WordDocument or PowerPoint Document decides.
std::optional<DocumentFormat> detect_cfb_format(ByteView bytes);

// A ZIP package: mimetype, the OOXML main part, fixed part names, the
// OpenDocument manifest, the EPUB container.
std::optional<DocumentFormat> detect_zip_format(ByteView bytes);

}  // namespace converter
