#pragma once
// The engine's one entry for a loaded document: classification, then, for
// documents with text, fonts, extraction, the structure tree, preparation,
// the layout survey and the Markdown.

#include <chrono>
#include <cstdint>

#include "base/expected.h"
#include "document/pdf_error.h"
#include "pipeline/options.h"
#include "pipeline/services.h"
#include "reader/qpdf_document.h"

namespace morvath {

struct PipelineLimits {
  // Content one page scan decodes, over all its streams and forms; the
  // extraction's bound on one page's content too.
  std::uint64_t max_decoded_bytes = 0;
  // The extraction's content budget for the whole document (0: none), which
  // a document whose pages' content passes it meets during the survey.
  std::uint64_t max_document_bytes = 0;
};

// Fails when the extraction of a text document fails, or when the extraction
// of any document passes a limit (ResourceLimit) or its pages' content would
// pass `max_document_bytes`. `page_count` is the caller's, copied into the
// result.
kolvex::Expected<PdfResult, PdfError> process_pdf(reader::QpdfDocument document, std::uint32_t page_count,
                                                  PdfOptions options, std::chrono::steady_clock::time_point start,
                                                  PipelineLimits limits, PdfServices& services);

// The first items' texts joined, for the mixed document's retry test.
std::string extraction_sample(const std::vector<TextItem>& items,
                              const std::optional<std::set<std::uint32_t>>& page_filter);

}  // namespace morvath
