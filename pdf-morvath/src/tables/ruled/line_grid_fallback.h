#pragma once
// A page's rulings read as one grid: rows from the horizontal rules, columns
// from the vertical rules or, without them, from the ends the horizontal
// rules share; the text poured in and the grid judged.

#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {

// The candidates at which rules of at least `need` distinct heights start or end.
std::vector<float> supported_endpoint_columns(std::span<const float> candidates, std::span<const RulingLine> h,
                                              std::size_t need);

// h and v: the page's raw rulings, h with 3 or more.
std::optional<DetectedTable> build_line_grid_table(const PageTextIndex& index, std::span<const RulingLine> h,
                                                   std::span<const RulingLine> v);

}  // namespace morvath::tables
