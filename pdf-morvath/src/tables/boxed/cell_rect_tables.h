#pragma once
// Tables drawn as one box per cell (or per merged cell): shaded headers,
// zebra rows, fully boxed grids. The box edges are the grid lines.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "tables/boxed/rect_clusters.h"

namespace morvath::tables {

enum class CellGridVerdict { Table, TooFewContentRows, Rejected };

struct CellGridOutcome {
  CellGridVerdict verdict = CellGridVerdict::Rejected;
  DetectedTable table;
};

std::optional<DetectedTable> table_from_cell_rects(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                   std::uint32_t page);

// One attempt; an excluded box gives no column lines and no vertical
// spans but still gives row lines and coverage. `excluded` has one flag per
// box.
CellGridOutcome table_from_cell_rects_excluding(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                std::uint32_t page, const std::vector<bool>& excluded, bool retry);

}  // namespace morvath::tables
