#pragma once
// The table passes of one page: per column group the tagged-structure, box,
// ruling and box-field tables, then the alignment-only and column-layout
// passes, then the page-level passes. Every accepted table's items join the
// consumed set and its Markdown becomes a block of the page.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/page_content.h"
#include "extract/region_box.h"
#include "extract/text_item.h"
#include "markdown/heuristic_table_pass.h"
#include "markdown/page_block.h"
#include "structure/struct_records.h"
#include "tables/boxed/rect_region.h"
#include "tables/tagged/struct_table_detect.h"

namespace morvath::markdown {

struct RectTableResult {
  std::vector<DetectedTable> tables;
  std::vector<tables::RectRegion> regions;
};

// Items, the group's boxes, page.
using RectTableDetector = std::function<RectTableResult(const std::vector<TextItem>& items,
                                                        const std::vector<PdfRect>& rects, std::uint32_t page)>;

// The ruled detectors; an absent one finds nothing.
struct RuledTableDetectors {
  RectTableDetector rect_tables;
  LineTableDetector line_tables;
};

// One column of a page, or the whole page, with copies of what lies in it.
struct ColumnGroup {
  std::vector<TextItem> items;
  // For each item, its index in the page's item list.
  std::vector<std::size_t> page_indices;
  std::vector<PdfRect> rects;
  std::vector<LineSegment> segments;
};

struct PageTableInput {
  std::uint32_t page = 0;
  // The page's items (copies, in text-item order) and their text-item indices.
  std::span<const TextItem> page_items;
  std::span<const std::size_t> page_item_indices;
  // The driver's text items, for the ruling pass.
  std::span<const TextItem> text_items;
  // This page's boxes and segments, in document order.
  std::span<const PdfRect> page_rects;
  std::span<const LineSegment> page_segments;
  std::span<const std::pair<float, float>> column_ranges;
  std::span<const ChartRegion> chart_regions;
  std::span<const structure::StructTable> struct_tables;
  const tables::StructTablePages* struct_table_pages = nullptr;
  std::optional<BlockContext> block_context;
  float body_font_size = 0;
  float page_text_width = 1;
  // Read on a split page only.
  bool multi_column_bounds = false;
  bool chart_beside_columns = false;
};

// The page's boxes that belong to the column [x0, x1).
std::vector<PdfRect> rects_in_column(std::span<const PdfRect> rects, float x0, float x1);

// One group per column range; none for a page without ranges (the
// whole-page group serves it).
std::vector<ColumnGroup> build_column_groups(const PageTableInput& input);
ColumnGroup whole_page_group(const PageTableInput& input);

void run_page_table_passes(const PageTableInput& input, const RuledTableDetectors& detectors,
                           std::set<std::size_t>& consumed_items, PageBlocks& table_blocks);

}  // namespace morvath::markdown
