#pragma once
// EPUB books: every spine chapter, in spine order, into one document.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "base/expected.h"
#include "model/output_budget.h"

namespace converter {

Result<Document> read_epub(ByteView bytes);
// The same, charging every chapter's walk to the budget.
Result<Document> read_epub(ByteView bytes, OutputBudget& budget);

}  // namespace converter
