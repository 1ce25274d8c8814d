#pragma once
// One story of the document (the main text or a note) to blocks: text runs
// and fields into paragraphs, paragraphs into headings, list items, quote
// and code groups and tables.

#include <cstddef>
#include <vector>

#include "convert_error.h"
#include "formats/doc/context.h"
#include "model/document.h"

namespace converter {

// The blocks of the characters from start up to min(end, text size).
Result<std::vector<Block>> doc_build_blocks(DocContext& ctx, std::size_t start, std::size_t end);

}  // namespace converter
