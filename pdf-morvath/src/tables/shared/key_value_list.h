#pragma once
// The table record's constructor and the test that decides whether a table
// is a list of labels with values (written as lines, not a pipe table).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "extract/detected_table.h"
#include "tables/shared/cell_text.h"

namespace morvath::tables {

bool is_key_value_list(const CellRows& cells);

// The flag is the key-value verdict on the cells as given.
DetectedTable detected_table_new(std::vector<float> column_positions, std::vector<float> row_positions,
                                 CellRows cells, std::vector<std::size_t> item_indices);

// A cell read as a list number: up to four digits, or a Roman numeral.
std::optional<std::uint32_t> parse_cell_number(std::string_view text);

struct RomanNumeral {
  bool valid = false;
  std::uint32_t value = 0;
};
// Lower-case i, v, x, l, c in canonical spelling, at most 8 letters.
RomanNumeral is_roman_numeral(std::string_view text);

}  // namespace morvath::tables
