#pragma once
// The alignment-only table passes of a page: per column group over what the
// earlier passes left (band by band around box regions when useful), then
// two page-level passes while the page has no table yet: thin rectangles read
// as rulings, and one alignment pass over a split page as a whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "extract/detected_table.h"
#include "extract/page_content.h"
#include "extract/region_box.h"
#include "extract/text_item.h"
#include "markdown/page_block.h"

namespace morvath::markdown {

// A table's Markdown text.
using TableFormatter = std::function<std::string(const DetectedTable&)>;

// The ruling-line detector: items, rulings, page.
using LineTableDetector = std::function<std::vector<DetectedTable>(
    const std::vector<TextItem>& items, const std::vector<LineSegment>& segments, std::uint32_t page)>;

// The alignment-only detector: items, body size, small print only, page text
// width.
using HeuristicDetector = std::function<std::vector<DetectedTable>(
    std::span<const TextItem> items, float body_font_size, bool small_font_only, float page_text_width)>;

// What the driver lends every pass of one column group. The passes only add
// to `consumed_items` and `table_blocks` (both must be set).
struct HeuristicPassContext {
  // The page's one chart region stands beside a two-column split.
  bool chart_beside_columns = false;
  // The page was cut into two or more column groups.
  bool page_is_split = false;
  float body_font_size = 0;
  float page_text_width = 1;
  std::uint32_t page = 0;
  // For each item of the group, its position in `page_items`.
  std::span<const std::size_t> group_page_indices;
  // For each item of the page, its index in the driver's text items.
  std::span<const std::size_t> page_items;
  std::set<std::size_t>* consumed_items = nullptr;
  PageBlocks* table_blocks = nullptr;
  std::optional<BlockContext> block_context;
  // Empty: `format_table_markdown`.
  TableFormatter format_table;
  // Empty: `detect_heuristic_tables`.
  HeuristicDetector detect_tables;
};

// The vertical reach of one box region the rectangle pass left.
struct RegionBand {
  float top = 0;
  float bottom = 0;
};

// Adds a found table to the page's blocks at its own position.
void append_block(const HeuristicPassContext& context, const DetectedTable& table);

// The group's alignment-only passes: over the items not in `group_consumed`
// when it is not empty; else over all items when there are no regions; else
// one pass per region band (its items then join `group_consumed`) and one
// over the rest.
void run_group_alignment_passes(const HeuristicPassContext& context, std::span<const TextItem> group_items,
                                std::set<std::size_t>& group_consumed, std::span<const RegionBand> regions);

// Page level, while the page has no table: thin rectangles of the page
// (`page_rects`, document order) as rulings for the line detector over the
// page's items outside the chart regions. `text_items` are the driver's.
void run_ruling_rect_pass(const HeuristicPassContext& context, std::span<const TextItem> text_items,
                          std::span<const PdfRect> page_rects, std::span<const ChartRegion> chart_regions,
                          const LineTableDetector& detect_line_tables);

// What the alignment-only detector found over a split page's items outside
// its charts (small print too), kept by the gap-spanning pass for the
// whole-page pass, which reads the same items with the same settings.
using WholePageTables = std::optional<std::vector<DetectedTable>>;

// Page level, on a split page still without a table: one alignment pass over
// the whole-page group (`context.group_page_indices` are that group's).
// `earlier` is what the gap-spanning pass found over the same page.
void run_whole_page_alignment_pass(const HeuristicPassContext& context, std::span<const TextItem> whole_page_items,
                                   std::span<const ChartRegion> chart_regions, bool multi_column_bounds,
                                   const WholePageTables* earlier = nullptr);

// Before the column groups of a split page: the alignment-only tables over
// the whole page that have columns on both sides of a gap between the
// `column_ranges` (each range [left, right)). The groups would cut such a
// table in two. Returns the whole-page positions they took; `found`, when
// given, receives every table the detector found.
std::set<std::size_t> run_gap_spanning_pass(const HeuristicPassContext& context,
                                            std::span<const TextItem> whole_page_items,
                                            std::span<const ChartRegion> chart_regions,
                                            std::span<const std::pair<float, float>> column_ranges,
                                            WholePageTables* found = nullptr);

}  // namespace morvath::markdown
