#pragma once
// Between extraction and Markdown: drops garbled OCR pages and pages outside
// the filter, takes running items out, and finds pages whose text, though
// extracted, is garbage.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "extract/extraction_result.h"
#include "pipeline/options.h"
#include "pipeline/page_labels.h"
#include "pipeline/services.h"

namespace morvath {

struct PreparedContent {
  // Items of the filtered pages in extraction order, running items included.
  std::vector<TextItem> items;
  // One per prepared item; true for a running one.
  std::vector<bool> removal_flags;
  std::vector<PdfRect> rects;
  std::vector<LineSegment> segments;
  std::set<std::uint32_t> page_number_pages;
  std::set<std::uint32_t> font_check_failed_pages;
  // Ascending.
  std::vector<std::uint32_t> garbled_pages;
  PageLabels garbled_labels;
};

struct PageFilter {
  const std::optional<std::set<std::uint32_t>>& pages;
  bool contains(std::uint32_t page) const { return !pages || pages->contains(page); }
};

void retain_items_off_pages(std::vector<TextItem>& items, const std::set<std::uint32_t>& pages);
void retain_shapes_off_pages(std::vector<PdfRect>& shapes, const std::set<std::uint32_t>& pages);
void retain_shapes_off_pages(std::vector<LineSegment>& shapes, const std::set<std::uint32_t>& pages);

// The item tests for garbage; true when the item alone is garbled.
bool item_text_garbled(std::string_view trimmed);

PreparedContent prepare_content(ExtractionResult extraction, PdfType pdf_type,
                                const std::vector<std::uint32_t>& ocr_pages, std::uint32_t page_count,
                                const std::optional<std::set<std::uint32_t>>& page_filter, PdfServices& services);

}  // namespace morvath
