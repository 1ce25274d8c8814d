#pragma once
// OpenDocument text, spreadsheet and presentation packages to a document.

#include "convert.h"
#include "model/document.h"
#include "shared/output_budget.h"

namespace converter {

// Opens the package, refuses encrypted documents, reads the styles and the
// content, and converts the body that content.xml holds (text, spreadsheet
// or presentation, whatever the file's format code says).
Result<Document> parse_odf(ByteView bytes);
// The same, charging the content that a document can repeat to the budget.
Result<Document> parse_odf(ByteView bytes, OutputBudget& budget);

}  // namespace converter
