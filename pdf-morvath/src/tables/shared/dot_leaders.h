#pragma once
// A table of contents: label, a run of dots and a page number in cells.

#include "tables/shared/cell_text.h"

namespace morvath::tables {

// At least 4 non-empty cells, a quarter of them leader cells.
bool has_dot_leaders(const CellRows& cells);

}  // namespace morvath::tables
