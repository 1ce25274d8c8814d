#pragma once
// A table under horizontal rules alone, its columns read from the alignment
// of the text: unevenly spaced wide rules, at most one vertical position,
// four or more aligned columns and figures in the body.

#include <optional>
#include <span>
#include <vector>

#include "extract/detected_table.h"
#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {

// Left edges of the row's blocks of items, a block ending where the next
// item starts more than 6 beyond it.
std::vector<float> row_column_starts(const TextRow& row);
// The starts of the row with the most blocks (the later row on ties).
std::optional<std::vector<float>> widest_row_column_starts(std::span<const TextRow> rows);
// Rows reaching at least `threshold` distinct nearest starts.
std::size_t count_spread_rows(std::span<const TextRow> rows, std::span<const float> starts, std::size_t threshold);

// h and v: the page's raw rulings.
std::optional<DetectedTable> find_rule_only_table(const PageTextIndex& index, std::span<const RulingLine> h,
                                                  std::span<const RulingLine> v);

}  // namespace morvath::tables
