#pragma once
// The services of a build whose extraction, layout and Markdown stages are
// not in place yet: enough for classification (extraction mode 0), and a
// clear failure should a later stage be asked for. The engine's own services
// override what it has built.

#include "pipeline/services.h"

namespace morvath {

class ClassifyOnlyServices : public PdfServices {
 public:
  DocumentDecoders load_document_fonts(const reader::QpdfDocument&) override { return {}; }
  kolvex::Expected<ExtractionResult, PdfError> extract_document(const reader::QpdfDocument&, const DocumentDecoders&,
                                                                const std::optional<std::set<std::uint32_t>>&,
                                                                bool) override {
    return kolvex::unexpected(PdfError(pdf_errors::Parse{"PDF text extraction is not available yet"}));
  }
  std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t) override {
    return std::vector<bool>(items.size(), false);
  }
  std::vector<ColumnRange> detect_column_bounds(const std::vector<TextItem>&, std::uint32_t, bool) override {
    return {};
  }
  std::vector<ColumnRange> detect_column_split(const std::vector<TextItem>&) override { return {}; }
  float body_font_size(const std::vector<TextItem>&) override { return 0; }
  bool item_in_chart_region(const TextItem&, const std::vector<ChartRegion>&) override { return false; }
  ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>>, const std::vector<PdfRect>&,
                                  const std::vector<LineSegment>&) override {
    return {};
  }
  std::vector<DetectedTable> detect_rect_tables(const std::vector<TextItem>&, const std::vector<PdfRect>&,
                                                std::uint32_t) override {
    return {};
  }
  std::vector<DetectedTable> detect_line_tables(const std::vector<TextItem>&, const std::vector<LineSegment>&,
                                                std::uint32_t, bool, bool) override {
    return {};
  }
  std::vector<DetectedTable> detect_heuristic_tables(const std::vector<TextItem>&, float, bool, float) override {
    return {};
  }
  std::string assemble_pdf_markdown(std::vector<TextItem>, const markdown::MarkdownOptions&,
                                    const std::vector<PdfRect>&, const std::vector<LineSegment>&,
                                    const MarkdownContext&) override {
    return {};
  }
};

}  // namespace morvath
