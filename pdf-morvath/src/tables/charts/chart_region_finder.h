#pragma once
// Boxes around a page's bar charts and dense axis rulings, so that their
// labels stay out of tables and prose.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "extract/page_content.h"
#include "extract/region_box.h"
#include "extract/text_item.h"

namespace morvath::tables {

// The items that belong to none of the regions (the Markdown stage's chart
// text test), in input order.
using ItemsOutsideRegions =
    std::function<std::vector<TextItem>(std::span<const TextItem> items, std::span<const ChartRegion> regions)>;

// A rectangle framing an axis-ruling region: its box and its area.
std::optional<std::pair<ChartRegion, float>> find_region_frame(const ChartRegion& region,
                                                               std::span<const ChartRegion> regions,
                                                               const PdfRect& rect);

// One page: its text and form-field items in extraction order; rects and
// segments may be the document's (only the page's are read).
std::vector<ChartRegion> find_chart_regions(std::uint32_t page, std::span<const TextItem> page_items,
                                            std::span<const PdfRect> rects, std::span<const LineSegment> segments,
                                            const ItemsOutsideRegions& items_outside);

// Every page that has items; pages without a region have no entry.
std::map<std::uint32_t, std::vector<ChartRegion>> find_document_chart_regions(
    const std::map<std::uint32_t, std::vector<TextItem>>& items_by_page, std::span<const PdfRect> rects,
    std::span<const LineSegment> segments, const ItemsOutsideRegions& items_outside);

}  // namespace morvath::tables
