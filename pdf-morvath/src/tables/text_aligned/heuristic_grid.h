#pragma once
// The grid of an alignment-only table: columns from the fragments' left
// edges, rows from their baselines, every fragment poured into its cell,
// leading title rows dropped, then the plausibility tests.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"

namespace morvath::tables {

// A fragment with its index in the caller's fragment list.
struct GridEntry {
  std::size_t index = 0;
  const TextItem* item = nullptr;
  // A piece of a split figure run: its x is the centre of its slot.
  bool split_piece = false;
};

// `excluded[index]`: the entry takes no part in finding columns and rows but
// is still placed into cells. `item_indices` of the table are entry indices.
std::optional<DetectedTable> build_heuristic_grid(std::span<const GridEntry> entries, bool strict,
                                                  const std::vector<bool>& excluded);

// The items' trimmed texts joined, with a space only where the text flows.
std::string join_cell_items(std::span<const TextItem* const> items);

// Digits with "+,-." only, at least one digit, after trimming.
bool is_numeric_text(std::string_view text);
// Every text at most 2 ASCII digits.
bool all_short_numbers(const std::vector<std::string_view>& texts);

}  // namespace morvath::tables
