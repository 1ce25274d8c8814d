#pragma once
// After classification: pages whose fonts cannot be mapped join the OCR
// list, and every OCR page gets the reasons it is there.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "document/page_scan.h"
#include "pipeline/page_labels.h"

namespace morvath {

bool has_font_problem(const PageScan& scan);

// Scans the pages classification skipped, unless every page already needs
// OCR. `ocr_pages` ends ascending without repeats; `page_map` keeps the new
// scans that found a font problem. Once `stop` (asked before each scan)
// answers true, the pages left are not scanned.
void add_font_problem_pages(PageScanner& scanner, std::uint32_t page_count, std::map<std::uint32_t, PageScan>& page_map,
                            std::vector<std::uint32_t>& ocr_pages, const std::function<bool()>& stop = {});

PageLabels ocr_page_labels(const std::vector<std::uint32_t>& ocr_pages,
                           const std::map<std::uint32_t, PageScan>& page_map);

}  // namespace morvath
