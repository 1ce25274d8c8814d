#include "convert.h"

#include "dispatch/parse_document.h"
#include "render/markdown/render_markdown.h"
#include "shared/output_budget.h"

namespace converter {

Result<std::string> to_markdown_bytes(ByteView bytes, DocumentFormat format) {
  if (format == DocumentFormat::Pdf) {
    // The PDF front door and its engine join here.
    return unexpected(reader_not_available("PDF"));
  }
  // One budget for the reading and the writing: a document may only grow
  // so far beyond its input.
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  TRY_ASSIGN(const Document document, parse_document(bytes, format, budget));
  return render_markdown(document, budget);
}

}  // namespace converter
