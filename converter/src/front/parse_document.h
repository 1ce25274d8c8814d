#pragma once
// The one place that decides which reader handles a document.

#include "base/bytes.h"
#include "convert_error.h"
#include "document_format.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// Runs the reader of `format` over the whole input. PDF never reaches the
// document model: its engine writes Markdown itself (front/pdf_front_door.h);
// here a PDF gets the front door's error.
Result<Document> parse_document(ByteView bytes, DocumentFormat format);

// The same, charging what the reader produces to the conversion's budget.
Result<Document> parse_document(ByteView bytes, DocumentFormat format, OutputBudget& budget);

}  // namespace converter
