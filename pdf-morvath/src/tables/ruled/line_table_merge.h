#pragma once
// Candidate line tables reduced to the answer: every item in one kept table
// at most, the better table winning a conflict, top table first.

#include <cstdint>
#include <vector>

#include "extract/detected_table.h"

namespace morvath::tables {

// Items, filled cells, rows and columns, less a little per empty cell.
std::uint64_t line_table_score(const DetectedTable& table);

// First whole, plus the tables of second that share no item with it; top first.
std::vector<DetectedTable> merge_line_tables(std::vector<DetectedTable> first, std::vector<DetectedTable> second);

// Greedy by score: a table sharing an item with a better one is dropped.
std::vector<DetectedTable> dedup_line_tables(std::vector<DetectedTable> tables);

// Second empty: first unchanged; otherwise both de-duplicated together.
std::vector<DetectedTable> combine_line_tables(std::vector<DetectedTable> first, std::vector<DetectedTable> second);

}  // namespace morvath::tables
