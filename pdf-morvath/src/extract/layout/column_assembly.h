#pragma once
// A page cut along its column bounds: full-width rows kept apart, each
// column grouped into lines, and the cut kept only when the judge agrees.

#include <span>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath {

// `bounds` holds at least two columns. Every item lands in exactly one line:
// lines above the columns, the columns left to right, lines set apart from
// their column, lines below; or, when the cut is rejected, all lines top to
// bottom with those on one baseline joined again. A wide gap between two
// lines of a column that one of `pictures` fills does not set the lines
// after it apart. `cut_kept`, when given, tells whether the cut stood.
std::vector<TextLine> assemble_column_lines(std::vector<TextItem> items, const ColumnBounds& bounds,
                                            float gap_ratio, std::span<const RegionBox> pictures = {},
                                            bool* cut_kept = nullptr);

}  // namespace morvath
