#pragma once
// The Markdown stage's one entry: a document's items, boxes and segments to
// its Markdown text. Sorts the items by kind, cuts each page into columns,
// then lays the text out, drops running heads and feet and converts the lines.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"
#include "markdown/markdown_context.h"
#include "markdown/markdown_options.h"
#include "markdown/page_table_passes.h"

namespace morvath::markdown {

// The chart regions of every page, from its text items and the document's
// shapes; used when the context brings none.
using ChartRegionFinder =
    std::function<ChartRegions(const std::map<std::uint32_t, std::vector<TextItem>>& items_by_page,
                               const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments)>;

// Empty when there are no items; never fails. Tables of the page passes
// replace the text they took. Link items never reach the
// output; image items only when the options ask for them.
std::string assemble_pdf_markdown(std::vector<TextItem> items, const MarkdownOptions& options,
                                  const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                                  const MarkdownContext& context, const ChartRegionFinder& find_chart_regions = {},
                                  const RuledTableDetectors& detectors = {});

}  // namespace morvath::markdown
