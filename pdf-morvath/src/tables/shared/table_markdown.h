#pragma once
// A detected table as Markdown: a pipe table with its footnote rows below
// it, or label and value lines for a key-value list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "extract/detected_table.h"
#include "tables/shared/cell_text.h"

namespace morvath::tables {

// Empty, or text ending in "\n".
std::string format_table_markdown(const DetectedTable& table);

// How many rows, header included, the pipe table of these cells has once
// its notes are set apart and its broken rows joined.
std::size_t pipe_table_rows(const CellRows& cells);

// A short title or row label.
bool is_heading_like_cell(std::string_view text);
std::size_t count_words_with_letters(std::string_view text);
// "1.", "12)", "3-", "4:" after leading white space.
bool starts_with_item_number(std::string_view text);
// The parts joined with single spaces, leaving out empty and dot-leader parts.
std::string join_label_cells(const std::vector<std::string_view>& parts);

}  // namespace morvath::tables
