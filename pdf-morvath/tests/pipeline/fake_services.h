#pragma once
// Services with scripted answers that record how the pipeline called them.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pipeline/services.h"

namespace morvath::testing {

inline TextItem text_item(std::string text, std::uint32_t page, float x = 0, float width = 10) {
  TextItem item;
  item.text = std::move(text);
  item.page = page;
  item.x = x;
  item.width = width;
  return item;
}

class FakeServices : public PdfServices {
 public:
  using ExtractAnswer = kolvex::Expected<ExtractionResult, PdfError>;

  // Answers in order; when they run out, the last is repeated.
  std::deque<ExtractAnswer> extractions;
  std::vector<bool> extract_calls;  // include_invisible_text of each call
  int font_passes = 0;

  std::function<bool(const TextItem&)> running = [](const TextItem&) { return false; };
  std::function<std::vector<DetectedTable>(const std::vector<TextItem>&)> rect_tables, line_tables, heuristic_tables;
  std::function<std::vector<ColumnRange>(const std::vector<TextItem>&)> column_split, column_bounds;
  ChartRegions chart_regions;
  // Empty: the texts of the items, one per line.
  std::optional<std::string> markdown;

  // What the assembly was handed.
  std::vector<TextItem> assembled_items;
  MarkdownContext assembled_context;
  std::vector<std::uint32_t> detector_pages;

  DocumentDecoders load_document_fonts(const reader::QpdfDocument&) override {
    ++font_passes;
    return {};
  }
  ExtractAnswer extract_document(const reader::QpdfDocument&, const DocumentDecoders&,
                                 const std::optional<std::set<std::uint32_t>>&, bool invisible) override {
    extract_calls.push_back(invisible);
    if (extractions.empty()) return ExtractionResult{};
    ExtractAnswer answer = extractions.front();
    if (extractions.size() > 1) extractions.pop_front();
    return answer;
  }
  std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t) override {
    std::vector<bool> flags;
    for (const TextItem& i : items) flags.push_back(running(i));
    return flags;
  }
  std::vector<ColumnRange> detect_column_bounds(const std::vector<TextItem>& items, std::uint32_t, bool) override {
    return column_bounds ? column_bounds(items) : std::vector<ColumnRange>{};
  }
  std::vector<ColumnRange> detect_column_split(const std::vector<TextItem>& items) override {
    return column_split ? column_split(items) : std::vector<ColumnRange>{};
  }
  float body_font_size(const std::vector<TextItem>&) override { return 10; }
  bool item_in_chart_region(const TextItem& item, const std::vector<ChartRegion>& regions) override {
    for (const ChartRegion& r : regions)
      if (item.x >= r.left() && item.x <= r.right()) return true;
    return false;
  }
  ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<TextItem>> groups, const std::vector<PdfRect>&,
                                  const std::vector<LineSegment>&) override {
    ChartRegions out;
    for (const auto& [page, _] : groups)
      if (chart_regions.contains(page)) out[page] = chart_regions[page];
    return out;
  }
  std::vector<DetectedTable> detect_rect_tables(const std::vector<TextItem>& items, const std::vector<PdfRect>&,
                                                std::uint32_t page) override {
    detector_pages.push_back(page);
    return rect_tables ? rect_tables(items) : std::vector<DetectedTable>{};
  }
  std::vector<DetectedTable> detect_line_tables(const std::vector<TextItem>& items, const std::vector<LineSegment>&,
                                                std::uint32_t, bool, bool) override {
    return line_tables ? line_tables(items) : std::vector<DetectedTable>{};
  }
  std::vector<DetectedTable> detect_heuristic_tables(const std::vector<TextItem>& items, float, bool,
                                                     float) override {
    return heuristic_tables ? heuristic_tables(items) : std::vector<DetectedTable>{};
  }
  std::string assemble_pdf_markdown(std::vector<TextItem> items, const markdown::MarkdownOptions&,
                                    const std::vector<PdfRect>&, const std::vector<LineSegment>&,
                                    const MarkdownContext& context) override {
    assembled_context = context;
    assembled_items = items;
    if (markdown) return *markdown;
    std::string out;
    for (const TextItem& i : items) out += i.text + "\n";
    return out;
  }
};

}  // namespace morvath::testing
