#pragma once
// EPUB books: every spine chapter, in spine order, into one document.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "base/expected.h"

namespace converter {

Result<Document> read_epub(ByteView bytes);

}  // namespace converter
