#pragma once
// Tables of one page drawn with filled or stroked boxes, and, on a page
// without such tables, the areas its box groups cover.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/page_content.h"
#include "extract/text_item.h"
#include "tables/boxed/rect_clusters.h"
#include "tables/boxed/rect_region.h"

namespace morvath::tables {

struct RectTableFindings {
  std::vector<DetectedTable> tables;
  // Only when there is no table.
  std::vector<RectRegion> regions;
};

// Item indices are positions in `items`; image items take no part.
RectTableFindings detect_rect_tables(std::span<const TextItem> items, std::span<const PdfRect> rects,
                                     std::uint32_t page);

// The table of one subgroup of a chart group; tables of fewer than 8 rows
// are dropped.
std::optional<DetectedTable> table_from_rect_group(std::span<const NormRect> boxes, std::span<const TextItem> items,
                                                   std::uint32_t page, std::span<const std::size_t> members);

// Without their 8 or more page-sized backgrounds; unchanged with fewer.
std::vector<NormRect> drop_page_backgrounds(std::span<const NormRect> boxes);

}  // namespace morvath::tables
