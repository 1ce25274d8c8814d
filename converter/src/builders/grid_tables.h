#pragma once
// Word-processor tables, whose rows list cells by the position of their right
// border and by merge flags, turned into the model's Table.

#include <cstdint>
#include <optional>
#include <vector>

#include "convert_error.h"
#include "model/document.h"

namespace converter {

struct GridCell {
  std::vector<Block> blocks;
  std::int64_t right_edge = 0;  // right border, in the source's unit (twips)
  bool hmerge_first = false;
  bool hmerge_continue = false;
  bool vmerge_first = false;
  bool vmerge_continue = false;
};

struct GridRow {
  std::vector<GridCell> cells;
  bool is_header = false;  // repeated header row
};

// No block when the finished table has no rows. Fails only when the spans
// pass max_expansion.
Result<std::optional<Block>> build_grid_table(std::vector<GridRow> rows);

}  // namespace converter
