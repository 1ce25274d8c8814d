#pragma once
// Decides before extraction what kind of PDF a document is, from the page
// scans of the selected pages, with a confidence and the pages needing OCR.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "document/classify_options.h"
#include "document/page_scan.h"
#include "reader/qpdf_document.h"

namespace morvath {

struct Classification {
  PdfType pdf_type = PdfType::TextBased;
  float confidence = 0;
  // 1-based, ascending.
  std::vector<std::uint32_t> ocr_pages;
  // 1-based page number to its scan, for every page scanned.
  std::map<std::uint32_t, PageScan> page_map;
};

bool is_image_heavy(const PageScan& scan);
bool is_text_page(const PageScan& scan, std::uint32_t min_text_ops);
bool is_scanned_page(const PageScan& scan);

// `selected` are 1-based page numbers in order (select_pages); numbers
// outside the document are skipped. Never fails. A mixed document has every
// page scanned for its OCR list, until `stop` (asked before each of those
// scans) answers true: the list then ends there. A page for which
// `has_field_values` answers true holds filled-in form fields, text its
// content does not show: it counts as a text page, and still as a scan if
// it is one. It is asked only about selected pages whose content is no text.
Classification classify_document(const reader::QpdfDocument& document, const std::vector<std::uint32_t>& selected,
                                 const ClassifyOptions& options, PageScanner& scanner,
                                 const std::function<bool()>& stop = {},
                                 const std::function<bool(std::uint32_t)>& has_field_values = {});

}  // namespace morvath
