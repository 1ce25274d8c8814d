#pragma once
// OpenDocument text, spreadsheet and presentation packages to a document.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// Opens the package, refuses encrypted documents, reads the styles and the
// content, and converts the body that content.xml holds (text, spreadsheet
// or presentation, whatever the file's format code says).
Result<Document> read_odf(ByteView bytes);
// The same, charging the content that a document can repeat to the budget.
Result<Document> read_odf(ByteView bytes, OutputBudget& budget);

}  // namespace converter
