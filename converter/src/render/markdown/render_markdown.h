#pragma once
// The Markdown writer's entry point.

#include <string>

#include "model/document.h"

namespace converter {

// The document as Markdown: body blocks parted by blank lines, then the
// footnote definitions, and a final line feed unless the text is empty.
// Never fails.
std::string render_markdown(const Document& doc);

}  // namespace converter
