#pragma once
// Whether a line is a row of table cells rather than one run of words.

#include "extract/text_line.h"

namespace morvath::markdown {

// Two neighbouring items, left to right, leave 24 points or more between
// them: the line crosses a column gap, as the cells of a row do.
bool has_cell_gap(const TextLine& line);

}  // namespace morvath::markdown
