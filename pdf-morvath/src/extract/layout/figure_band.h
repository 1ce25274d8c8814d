#pragma once
// Pages that mix pictures with a stretch in two columns the column bounds
// miss: pictures stacked in one column, or one wide picture over a
// two-column legend. The band is laid out as above, left, right, below.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath {

// Items with bottom <= y <= top; those centred left of `split` form the
// left part.
struct FigureBand {
  float top = 0;
  float bottom = 0;
  float split = 0;
};

std::optional<FigureBand> find_figure_band(std::span<const TextItem> items, std::span<const RegionBox> image_boxes,
                                           const ColumnBounds& bounds);

std::vector<TextLine> layout_figure_band(std::vector<TextItem> items, const FigureBand& band, float gap_ratio);

// Whether two of the boxes stand one above the other: centres at least half
// the smaller height apart, at most half the larger height between them.
bool boxes_stand_stacked(std::span<const RegionBox> boxes);

// Lowest baseline at or below `limit` of the items wholly on one side of
// `split`; positive infinity when there is none.
float lowest_clear_baseline(std::span<const TextItem> items, float limit, float split);

// Distinct baselines (more than 3 apart) at or below `limit` on one side.
std::size_t count_side_rows(std::span<const TextItem> items, float limit, float split, bool right_side);

}  // namespace morvath
