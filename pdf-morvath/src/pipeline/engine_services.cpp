#include "pipeline/engine_services.h"

#include "content/extract_document.h"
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
  return content::extract_document(document, decoders, filter, include_invisible_text, detectors,
                                   {limits_.max_entry_bytes, limits_.max_document_bytes}, {});
}

}  // namespace morvath
