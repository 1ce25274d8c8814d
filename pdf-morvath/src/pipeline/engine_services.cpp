#include "pipeline/engine_services.h"

#include <algorithm>

#include "content/extract_document.h"
#include "extract/layout/column_bounds.h"
#include "extract/layout/running_items.h"
#include "fonts/document_fonts.h"
#include "markdown/assemble_markdown.h"
#include "markdown/chart_regions.h"
#include "markdown/column_split.h"
#include "markdown/font_size_stats.h"
#include "tables/charts/chart_region_finder.h"
#include "tables/text_aligned/detect_heuristic.h"
#include "tables/ruled/line_tables.h"
#include "tables/boxed/rect_tables.h"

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
                                   {limits_.max_entry_bytes, limits_.max_document_bytes, limits_.max_output_bytes},
                                   needs_other_pages);
}

std::vector<bool> EngineServices::mark_running_items(const std::vector<TextItem>& items, std::uint32_t pages) {
  return morvath::mark_running_items(items, pages);
}

std::vector<ColumnRange> EngineServices::detect_column_bounds(const std::vector<TextItem>& items, std::uint32_t page,
                                                              bool has_table) {
  return morvath::detect_column_bounds(std::span<const TextItem>(items), page, has_table);
}

std::vector<ColumnRange> EngineServices::detect_column_split(const std::vector<TextItem>& page_items) {
  return markdown::detect_column_split(page_items);
}

float EngineServices::body_font_size(const std::vector<TextItem>& items) {
  return markdown::compute_font_size_stats(items).body_font_size;
}

bool EngineServices::item_in_chart_region(const TextItem& item, const std::vector<ChartRegion>& regions) {
  return markdown::item_in_chart_region(item, regions);
}

ChartRegions EngineServices::find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> items_by_page,
                                              const std::vector<PdfRect>& rects,
                                              const std::vector<LineSegment>& segments) {
  // Charts are found from bars and axes: pages of text alone have none.
  if (rects.empty() && segments.empty()) return {};
  return tables::find_document_chart_regions(items_by_page, rects, segments, markdown::items_outside_chart_regions);
}

std::vector<DetectedTable> EngineServices::detect_line_tables(const std::vector<TextItem>& items,
                                                            const std::vector<LineSegment>& segments,
                                                            std::uint32_t page, bool with_grids, bool with_rule_only) {
  // Without rules there is nothing to find, and the page's text index is
  // not worth building.
  if (segments.empty()) return {};
  return tables::detect_line_tables(items, segments, page, with_grids, with_rule_only);
}

std::vector<DetectedTable> EngineServices::detect_rect_tables(const std::vector<TextItem>& items,
                                                            const std::vector<PdfRect>& rects, std::uint32_t page) {
  return rect_tables_.detect(items, rects, page).tables;
}

std::vector<DetectedTable> EngineServices::detect_heuristic_tables(const std::vector<TextItem>& items, float body_size,
                                                                 bool strict, float page_extent) {
  return morvath::detect_heuristic_tables(items, body_size, strict, page_extent);
}

std::string EngineServices::assemble_pdf_markdown(std::vector<TextItem> items, const markdown::MarkdownOptions& options,
                                                  const std::vector<PdfRect>& rects,
                                                  const std::vector<LineSegment>& segments,
                                                  const MarkdownContext& context) {
  const markdown::ChartRegionFinder finder = [this](const std::map<std::uint32_t, std::vector<TextItem>>& by_page,
                                                    const std::vector<PdfRect>& all_rects,
                                                    const std::vector<LineSegment>& all_segments) {
    return find_chart_regions(by_page, all_rects, all_segments);
  };
  markdown::RuledTableDetectors detectors;
  detectors.line_tables = [](const std::vector<TextItem>& page_items, const std::vector<LineSegment>& page_segments,
                             std::uint32_t page) -> std::vector<DetectedTable> {
    if (page_segments.empty()) return {};
    return tables::detect_line_tables(page_items, page_segments, page, true, true);
  };
  detectors.rect_tables = [this](const std::vector<TextItem>& page_items, const std::vector<PdfRect>& page_rects,
                                 std::uint32_t page) {
    const tables::RectTableFindings& found = rect_tables_.detect(page_items, page_rects, page);
    return markdown::RectTableResult{found.tables, found.regions};
  };
  markdown::MarkdownOptions bounded = options;
  bounded.max_output_bytes = std::min(options.max_output_bytes, limits_.max_output_bytes);
  return markdown::assemble_pdf_markdown(std::move(items), bounded, rects, segments, context, finder, detectors);
}

}  // namespace morvath
