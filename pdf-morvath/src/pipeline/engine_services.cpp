#include "pipeline/engine_services.h"

#include "content/extract_document.h"
#include "extract/layout/column_bounds.h"
#include "extract/layout/running_items.h"
#include "fonts/document_fonts.h"

namespace morvath {

DocumentDecoders EngineServices::load_document_fonts(const reader::QpdfDocument& document) {
  return document_font_pass(document, limits_.max_entry_bytes);
}

kolvex::Expected<ExtractionResult, PdfError> EngineServices::extract_document(
    const reader::QpdfDocument& document, const DocumentDecoders& decoders,
    const std::optional<std::set<std::uint32_t>>& filter, bool include_invisible_text) {
  content::TableDetectors detectors;
  detectors.rect_tables = [this](const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                 std::uint32_t page) { return detect_rect_tables(items, rects, page); };
  detectors.line_tables = [this](const std::vector<TextItem>& items, const std::vector<LineSegment>& segments,
                                 std::uint32_t page) { return detect_line_tables(items, segments, page, true, true); };
  // A page number the selected pages alone cannot confirm asks for the rest.
  const content::NeedsOtherPages needs_other_pages = [](const std::vector<TextItem>& items, std::uint32_t total) {
    PageNumberCandidates candidates;
    candidates.reserve(items.size());
    for (const TextItem& item : items) candidates.push_back(page_number_candidate(item));
    const RunningItemFlags flags = find_running_items(items, candidates, total);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (candidates[i] && i < flags.rejected.size() && i < flags.confirmed.size() && flags.rejected[i] &&
          !flags.confirmed[i])
        return true;
    return false;
  };
  return content::extract_document(document, decoders, filter, include_invisible_text, detectors,
                                   {limits_.max_entry_bytes, limits_.max_document_bytes}, needs_other_pages);
}

std::vector<bool> EngineServices::mark_running_items(const std::vector<TextItem>& items, std::uint32_t pages) {
  return morvath::mark_running_items(items, pages);
}

std::vector<ColumnRange> EngineServices::detect_column_bounds(const std::vector<TextItem>& items, std::uint32_t page,
                                                              bool has_table) {
  return morvath::detect_column_bounds(std::span<const TextItem>(items), page, has_table);
}

}  // namespace morvath
