#pragma once
// PowerPoint 97-2003 presentations (.ppt, .pps, .pot) to the document model.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// With a budget of its own, scaled by the input's size.
Result<Document> read_ppt(ByteView bytes);
Result<Document> read_ppt(ByteView bytes, OutputBudget& budget);

}  // namespace converter
