#pragma once
// What the document pipeline asks of the engine's stages after
// classification: fonts, text extraction, layout, table detection and
// Markdown assembly. The pipeline only orders and combines their answers; it
// takes them through this interface so that its tests can script them.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "document/pdf_error.h"
#include "extract/detected_table.h"
#include "extract/extraction_result.h"
#include "extract/region_box.h"
#include "fonts/font_decoder.h"
#include "markdown/markdown_context.h"
#include "markdown/markdown_options.h"
#include "reader/qpdf_document.h"
#include "structure/struct_tables.h"

namespace morvath {

// A column's left and right x.
using ColumnRange = std::pair<float, float>;

class PdfServices {
 public:
  virtual ~PdfServices() = default;

  // Decoders for every font of every page and of the forms they draw.
  virtual DocumentDecoders load_document_fonts(const reader::QpdfDocument& document) = 0;

  // Items, shapes and per-page facts; pages outside the filter may add
  // content used for running-item detection.
  virtual kolvex::Expected<ExtractionResult, PdfError> extract_document(
      const reader::QpdfDocument& document, const DocumentDecoders& decoders,
      const std::optional<std::set<std::uint32_t>>& page_filter, bool include_invisible_text) = 0;

  // One flag per item: a printed page number or its decoration.
  virtual std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t page_count) = 0;

  virtual std::vector<ColumnRange> detect_column_bounds(const std::vector<TextItem>& page_items, std::uint32_t page,
                                                        bool has_table) = 0;

  // Empty, or the two columns of a two-column page, left first.
  virtual std::vector<ColumnRange> detect_column_split(const std::vector<TextItem>& page_items) = 0;

  virtual float body_font_size(const std::vector<TextItem>& items) = 0;

  virtual bool item_in_chart_region(const TextItem& item, const std::vector<ChartRegion>& regions) = 0;

  virtual ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> items_by_page,
                                          const std::vector<PdfRect>& rects,
                                          const std::vector<LineSegment>& segments) = 0;

  virtual std::vector<DetectedTable> detect_rect_tables(const std::vector<TextItem>& items,
                                                        const std::vector<PdfRect>& rects, std::uint32_t page) = 0;

  virtual std::vector<DetectedTable> detect_line_tables(const std::vector<TextItem>& items,
                                                        const std::vector<LineSegment>& segments, std::uint32_t page,
                                                        bool find_ruled, bool find_partial) = 0;

  virtual std::vector<DetectedTable> detect_heuristic_tables(const std::vector<TextItem>& items, float body_size,
                                                             bool strict, float page_extent) = 0;

  // Empty when there are no items. Never fails.
  virtual std::string assemble_pdf_markdown(std::vector<TextItem> items, const markdown::MarkdownOptions& options,
                                            const std::vector<PdfRect>& rects,
                                            const std::vector<LineSegment>& segments,
                                            const MarkdownContext& context) = 0;
};

}  // namespace morvath
