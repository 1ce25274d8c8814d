#pragma once
// The one place that decides which reader handles a document.

#include "convert.h"
#include "model/document.h"
#include "shared/output_budget.h"

namespace converter {

// Runs the reader of `format` (any code but Pdf, which never reaches the
// document model) over the whole input.
Result<Document> parse_document(ByteView bytes, DocumentFormat format);

// The same, charging what the reader produces to the conversion's budget.
Result<Document> parse_document(ByteView bytes, DocumentFormat format, OutputBudget& budget);

// The error of a route whose reader is not part of this build yet.
ConvertError reader_not_available(std::string_view format_label);

}  // namespace converter
