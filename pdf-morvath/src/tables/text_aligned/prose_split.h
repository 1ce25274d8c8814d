#pragma once
// Running text that the alignment detector cut into two or three columns:
// long letter-rich cells whose sentences go on from row to row.

#include <string>
#include <vector>

#include "extract/detected_table.h"

namespace morvath {

// True when the table reads as prose cut into columns and is to be dropped.
bool is_prose_split(const DetectedTable& table);

// A cell such as "1.2 Scope of the work": a section number and a capitalised
// title of three words or more.
bool row_has_numbered_heading(const std::vector<std::string>& cells);

}  // namespace morvath
