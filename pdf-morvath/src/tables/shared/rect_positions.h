#pragma once
// Grid lines from loose coordinates: box edges clustered into distinct
// lines, column starts from the left ends of text, band centres between
// edges, and the word-count test that rejects a grid held by one cell.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "extract/text_item.h"
#include "tables/shared/cell_text.h"

namespace morvath::tables {

// (position in the detector's item list, the item).
using ItemRef = std::pair<std::size_t, const TextItem*>;

// Ascending (total order); each value is the smallest of a run no wider
// than `tolerance`, measured from the last value kept. NaN is always kept.
std::vector<float> cluster_positions(std::span<const float> positions, float tolerance);

// Column positions of the text, ascending; may be empty.
std::vector<float> cluster_positions_adaptive(std::span<const ItemRef> items);

// (edge i + edge i+1) / 2 for first <= i < end; the range must lie inside
// the list.
std::vector<float> band_midpoints(std::span<const float> edges, std::size_t first, std::size_t end);

// One cell holds at least 60 words and a third of the grid's words.
bool has_dominant_cell(const CellRows& grid);

// The element at count / 2 of the values sorted by the total order; 0 when
// there are none.
float median_value(std::vector<float> values);

}  // namespace morvath::tables
