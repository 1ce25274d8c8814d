#pragma once
// Plausibility tests over a finished cell grid found by text alignment
// alone: forms, uneven fill, grids without data, prose cut into cells and
// tables of contents.

#include <string>
#include <string_view>
#include <vector>

namespace morvath::tables {

using CellGrid = std::vector<std::vector<std::string>>;

// Label lines ending in a colon with few values: a form, not a table.
bool looks_like_form_list(const CellGrid& cells);
// Enough rows filled close to the most common fill.
bool has_consistent_fill(const CellGrid& cells);
// Enough figures, dates, codes or measurements for a narrow grid.
bool has_measurement_cells(const CellGrid& cells, bool strict);
// Hyphenated line ends, letter-spaced or long texts, a mostly empty grid,
// or cells that are mostly pieces of sentences.
bool looks_like_prose_cells(const CellGrid& cells);
// Most rows led by a bullet, or by an item number before running text: a
// list whose marks line up as a column.
bool looks_like_list(const CellGrid& cells);
// Program text: `fixed_pitch_share` of the cells' text set in a fixed-pitch
// font, or cells mostly holding code punctuation.
bool looks_like_code(const CellGrid& cells, float fixed_pitch_share);
// Text of a font without a usable encoding: many cells mostly made of
// marks, control characters or lone symbols.
bool looks_like_garbled_text(const CellGrid& cells);
// Cells holding figures, dates, codes or measurements.
std::size_t count_data_cells(const CellGrid& cells);
// A font name of a fixed-pitch family (typewriter, Courier, "Mono" and the like).
bool is_fixed_pitch_font_name(std::string_view font);

}  // namespace morvath::tables
