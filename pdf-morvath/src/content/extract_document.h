#pragma once
// The content of a whole document, or of the pages a filter selects. With a
// filter, a page number that the running-item pass rejects on the selected
// pages alone asks for the other pages too, so that the Markdown stage can
// tell page furniture from text.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "content/extract_pages.h"

namespace morvath::content {

// True when the items of the selected pages hold a page-number candidate
// that the running-item pass rejects and does not confirm.
using NeedsOtherPages = std::function<bool(const std::vector<TextItem>& items, std::uint32_t total_pages)>;

kolvex::Expected<ExtractionResult, PdfError> extract_document(
    const reader::QpdfDocument& document, const DocumentDecoders& decoders,
    const std::optional<std::set<std::uint32_t>>& page_filter, bool include_invisible_text,
    const TableDetectors& detectors, const ExtractionLimits& limits, const NeedsOtherPages& needs_other_pages);

}  // namespace morvath::content
