#pragma once
// EPUB books: every spine chapter, in spine order, into one document.

#include "convert.h"
#include "convert_error.h"
#include "model/document.h"
#include "shared/expected.h"
#include "shared/output_budget.h"

namespace converter {

Result<Document> epub_parse(ByteView bytes);
// The same, charging every chapter's walk to the budget.
Result<Document> epub_parse(ByteView bytes, OutputBudget& budget);

}  // namespace converter
