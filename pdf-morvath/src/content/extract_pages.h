#pragma once
// The content of a set of pages: each page interpreted, its boxes chosen,
// its rules marked and items cleaned, then the page-level corrections
// (off-page content, letter spacing, underlines in ruled tables, links) and,
// after the last page, the filled-in form fields.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "base/expected.h"
#include "document/pdf_error.h"
#include "extract/detected_table.h"
#include "extract/extraction_result.h"
#include "fonts/font_decoder.h"
#include "reader/qpdf_document.h"

namespace morvath::content {

// The ruled-table detectors the underline correction consults.
struct TableDetectors {
  std::function<std::vector<DetectedTable>(const std::vector<TextItem>&, const std::vector<PdfRect>&, std::uint32_t)>
      rect_tables;
  std::function<std::vector<DetectedTable>(const std::vector<TextItem>&, const std::vector<LineSegment>&,
                                           std::uint32_t)>
      line_tables;
};

struct ExtractionLimits {
  // Content bytes one page (or one form run) may gather.
  std::uint64_t max_entry_bytes = 0;
  // Content bytes the whole document may interpret, pages and forms.
  std::uint64_t max_document_bytes = 0;
  // What the document's items may cost (ItemBudget), as the output budget
  // bounds the other readers' model.
  std::uint64_t max_item_bytes = UINT64_MAX;
};

// The error of a document whose pages' content passes its budget.
PdfError content_past_budget();

// The content bytes the pages from index `first` on (those in the filter)
// will charge at the least, their forms aside; counted only until the total
// passes `room`.
std::uint64_t pages_content_at_least(const reader::QpdfDocument& document, std::size_t first,
                                     const std::optional<std::set<std::uint32_t>>& page_filter,
                                     std::uint64_t max_entry_bytes, std::uint64_t room);

// Without `strict_pages` any page that fails ends the call with its error;
// with it, only a page in it does, and others are left out.
kolvex::Expected<ExtractionResult, PdfError> extract_pages(
    const reader::QpdfDocument& document, const DocumentDecoders& decoders,
    const std::optional<std::set<std::uint32_t>>& page_filter, bool include_invisible_text,
    const std::optional<std::set<std::uint32_t>>& strict_pages, const TableDetectors& detectors,
    const ExtractionLimits& limits);

}  // namespace morvath::content
