#pragma once
// Delimited text straight to Markdown: the table the CSV reader would build
// is written row by row from the text, so a file of millions of cells holds
// little beyond its Markdown.

#include <string>

#include "base/bytes.h"
#include "convert_error.h"
#include "model/output_budget.h"

namespace converter {

// The Markdown that rendering read_csv's document gives, charged to the
// budget, which alone can end it (ResourceLimit max_output_bytes).
Result<std::string> csv_to_markdown(ByteView bytes, OutputBudget& budget);

}  // namespace converter
