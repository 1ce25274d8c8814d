#pragma once
// Plausibility tests over a finished cell grid found by text alignment
// alone: forms, uneven fill, grids without data, prose cut into cells and
// tables of contents.

#include <string>
#include <vector>

namespace morvath::tables {

using CellGrid = std::vector<std::vector<std::string>>;

// Label lines ending in a colon with few values: a form, not a table.
bool looks_like_form_list(const CellGrid& cells);
// Enough rows filled close to the most common fill.
bool has_consistent_fill(const CellGrid& cells);
// Enough figures, dates, codes or measurements for a narrow grid.
bool has_measurement_cells(const CellGrid& cells, bool strict);
// Hyphenated line ends, letter-spaced or long texts, or a mostly empty grid.
bool looks_like_prose_cells(const CellGrid& cells);

}  // namespace morvath::tables
