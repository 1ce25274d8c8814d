#pragma once
// Two small column decisions: whether a set of prose items stands in two
// well-separated columns, and whether a page cut into columns should stay cut.

#include <optional>
#include <span>
#include <vector>

#include "extract/layout/column_bounds.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath {

// At least 4 words, at least half letters, at least 80 points wide.
bool is_prose_item(const TextItem& item);

// The x at which the prose items split into exactly two columns.
std::optional<float> detect_two_column_layout(std::span<const TextItem> items);

// Mean distance between a column's baselines; 0 below two lines.
float average_line_spacing(std::span<const TextLine> lines);

// Text flowing down three columns or more: the columns start level, all
// but the last hold about as many lines as the longest (three or more), and
// most lines wrap into the line below. Rows of a table stand level too, but
// their cells do not run on.
bool reads_as_column_flow(std::span<const std::vector<TextLine>> columns);

// True when the columns are balanced, run side by side, flow on as text,
// or form a sparse narrow sidebar beside the main text.
bool judge_column_split(std::span<const std::vector<TextLine>> columns, const ColumnBounds& bounds);

}  // namespace morvath
