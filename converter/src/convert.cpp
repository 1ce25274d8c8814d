#include "convert.h"

#include "front/csv_markdown.h"
#include "front/parse_document.h"
#include "front/pdf_front_door.h"
#include "render/markdown/render_markdown.h"
#include "model/output_budget.h"

namespace converter {

Result<std::string> to_markdown_bytes(ByteView bytes, DocumentFormat format) {
  // PDF never reaches the document model: its engine writes Markdown itself.
  if (format == DocumentFormat::Pdf) return pdf_to_markdown(bytes);
  // One budget for the reading and the writing: a document may only grow
  // so far beyond its input.
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  // Delimited text is one table of plain cells, written without the model.
  if (format == DocumentFormat::Csv) return csv_to_markdown(bytes, budget);
  TRY_ASSIGN(const Document document, parse_document(bytes, format, budget));
  return render_markdown(document, budget);
}

}  // namespace converter
