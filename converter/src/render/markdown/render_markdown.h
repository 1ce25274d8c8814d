#pragma once
// The Markdown writer's entry point.

#include <string>

#include "convert_error.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// The document as Markdown: body blocks parted by blank lines, then the
// footnote definitions, and a final line feed unless the text is empty.
// Never fails.
std::string render_markdown(const Document& doc);

// The same within the conversion's output budget, which the Markdown is
// charged to: ResourceLimit max_output_bytes when it does not fit.
Result<std::string> render_markdown(const Document& doc, OutputBudget& budget);

}  // namespace converter
