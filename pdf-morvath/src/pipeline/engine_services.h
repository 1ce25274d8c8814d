#pragma once
// The pipeline's services as far as the engine has them: the document's
// font pass, the content extraction, the page-number marks and the column
// bounds. Table detection and the Markdown assembly answer as
// ClassifyOnlyServices does until they land.

#include <cstdint>

#include "pipeline/classify_only_services.h"

namespace morvath {

struct EngineLimits {
  // Bytes one stream, font program or page may decode.
  std::uint64_t max_entry_bytes = 0;
  // Content bytes one document may interpret over all its pages and forms.
  std::uint64_t max_document_bytes = 0;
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
  std::vector<ColumnRange> detect_column_split(const std::vector<TextItem>& items) override {
    return pending_.detect_column_split(items);
  }
  float body_font_size(const std::vector<TextItem>& items) override { return pending_.body_font_size(items); }
  bool item_in_chart_region(const TextItem& item, const std::vector<ChartRegion>& regions) override {
    return pending_.item_in_chart_region(item, regions);
  }
  ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> groups,
                                  const std::vector<PdfRect>& rects,
                                  const std::vector<LineSegment>& segments) override {
    return pending_.find_chart_regions(std::move(groups), rects, segments);
  }
  std::vector<DetectedTable> detect_rect_tables(const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                                std::uint32_t page) override {
    return pending_.detect_rect_tables(items, rects, page);
  }
  std::vector<DetectedTable> detect_line_tables(const std::vector<TextItem>& items,
                                                const std::vector<LineSegment>& segments, std::uint32_t page,
                                                bool find_ruled, bool find_partial) override {
    return pending_.detect_line_tables(items, segments, page, find_ruled, find_partial);
  }
  std::vector<DetectedTable> detect_heuristic_tables(const std::vector<TextItem>& items, float body_size,
                                                     bool strict, float extent) override {
    return pending_.detect_heuristic_tables(items, body_size, strict, extent);
  }
  std::string assemble_pdf_markdown(std::vector<TextItem> items, const markdown::MarkdownOptions& options,
                                    const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                                    const MarkdownContext& context) override {
    return pending_.assemble_pdf_markdown(std::move(items), options, rects, segments, context);
  }

 private:
  EngineLimits limits_;
  ClassifyOnlyServices pending_;
};

}  // namespace morvath
