#pragma once
// The document's laid-out lines to Markdown: headings, list items, quotes,
// captions, code and paragraphs, with each page's table and image blocks
// placed among its lines, then the final clean-up.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"
#include "markdown/markdown_options.h"
#include "markdown/page_block.h"
#include "structure/struct_role.h"

namespace morvath::markdown {

// Page to the chart regions found on it.
using PageChartRegions = std::map<std::uint32_t, std::vector<ChartRegion>>;
// Page to marked-content id to the role of the element that owns it.
using StructIndex = std::map<std::uint32_t, std::map<std::int64_t, structure::StructRole>>;
// Whether an item belongs to one of its page's chart regions.
using ChartRegionTest = std::function<bool(const TextItem&, const std::vector<ChartRegion>&)>;

struct LineConversionInput {
  // Sorted by page, each page's lines in reading order.
  std::vector<TextLine> lines;
  PageBlocks table_blocks;
  PageBlocks image_blocks;
  PageChartRegions chart_regions;
  // Pages laid out in columns.
  std::unordered_set<std::uint32_t> multi_column_pages;
  // Absent for an untagged document.
  const StructIndex* struct_index = nullptr;
  // Keeps chart labels out of headings and places blocks around a chart;
  // without it no item counts as chart text.
  ChartRegionTest in_chart_region;
};

// Never fails; empty when there is neither a line nor a block.
std::string convert_lines_to_markdown(LineConversionInput input, const MarkdownOptions& options);

}  // namespace morvath::markdown
