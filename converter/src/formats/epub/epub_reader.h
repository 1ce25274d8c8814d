#pragma once
// EPUB books: every spine chapter, in spine order, into one document.

#include "convert.h"
#include "convert_error.h"
#include "model/document.h"
#include "shared/expected.h"

namespace converter {

Result<Document> epub_parse(ByteView bytes);

}  // namespace converter
