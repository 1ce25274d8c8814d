#pragma once
// Whether a page stands in two side-by-side columns, for the table passes
// and (box-grid splits only) for the line layout: a split from the items'
// left edges, withdrawn when a ruled grid runs across it, else a split of
// two columns of small boxes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "extract/page_content.h"
#include "extract/text_item.h"

namespace morvath::markdown {

// Empty, or two ranges meeting at the split; the second ends at the largest
// left edge.
ColumnBounds detect_column_split(std::span<const TextItem> items);

// Items whose trimmed text is at least 60% digits and number punctuation.
std::size_t count_numeric_items(std::span<const TextItem* const> items);

// Right-side items with a left-side item less than `tolerance` away in y.
std::size_t count_row_aligned_items(std::span<const TextItem* const> right, std::span<const TextItem* const> left,
                                    float tolerance);

// True when a group of the page's rectangles holds rows of short texts on
// both sides of a boundary and most right-side text lies within its height.
bool split_crosses_rect_groups(const ColumnBounds& ranges, std::span<const TextItem> items,
                               std::span<const PdfRect> page_rects);

// Two columns of many small boxes (at least 60 boxes, 4 large groups).
ColumnBounds detect_box_grid_split(std::span<const TextItem> items, std::span<const PdfRect> page_rects);

}  // namespace morvath::markdown
