#pragma once
// The engine's own answers to the pipeline's services: the document's font
// pass, the content extraction, the page-number marks, the column bounds and
// split, the body size, the chart regions and chart-text test, the table
// detectors (the box detector's answers kept per input) and the Markdown
// assembly.

#include <cstdint>

#include "pipeline/rect_table_memo.h"
#include "pipeline/services.h"

namespace morvath {

struct EngineLimits {
  // Bytes one stream, font program or page may decode.
  std::uint64_t max_entry_bytes = 0;
  // Content bytes one document may interpret over all its pages and forms.
  std::uint64_t max_document_bytes = 0;
  // The bytes the conversion may produce: its items, and its Markdown.
  std::uint64_t max_output_bytes = UINT64_MAX;
};

class EngineServices final : public PdfServices {
 public:
  explicit EngineServices(EngineLimits limits) : limits_(limits) {}

  DocumentDecoders load_document_fonts(const reader::QpdfDocument& document) override;
  kolvex::Expected<ExtractionResult, PdfError> extract_document(const reader::QpdfDocument& document,
                                                                const DocumentDecoders& decoders,
                                                                const std::optional<std::set<std::uint32_t>>& filter,
                                                                bool include_invisible_text) override;
  std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t pages) override;
  std::vector<ColumnRange> detect_column_bounds(const std::vector<TextItem>& items, std::uint32_t page,
                                                bool has_table) override;
  std::vector<ColumnRange> detect_column_split(const std::vector<TextItem>& page_items) override;
  float body_font_size(const std::vector<TextItem>& items) override;
  bool item_in_chart_region(const TextItem& item, const std::vector<ChartRegion>& regions) override;
  ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> items_by_page,
                                  const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments) override;
  std::vector<DetectedTable> detect_line_tables(const std::vector<TextItem>& items,
                                                const std::vector<LineSegment>& segments, std::uint32_t page,
                                                bool with_grids, bool with_rule_only) override;
  std::vector<DetectedTable> detect_rect_tables(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                                std::uint32_t page) override;
  std::vector<DetectedTable> detect_heuristic_tables(const std::vector<TextItem>& items, float body_size, bool strict,
                                                     float page_extent) override;
  std::string assemble_pdf_markdown(std::vector<TextItem> items, const markdown::MarkdownOptions& options,
                                    const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                                    const MarkdownContext& context) override;

 private:
  EngineLimits limits_;
  RectTableMemo rect_tables_;
};

}  // namespace morvath
