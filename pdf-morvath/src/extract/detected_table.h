#pragma once
// A table found on a page, whichever detector found it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace morvath {

struct DetectedTable {
  // One x per column, left to right; what it marks is the producer's choice.
  std::vector<float> column_positions;
  // One y per row, top row first (descending values).
  std::vector<float> row_positions;
  // Row-major cell texts; an empty string is an empty cell.
  std::vector<std::vector<std::string>> cells;
  // Indices into the item sequence the detector was given.
  std::vector<std::size_t> item_indices;
  // The key-value verdict on the cells at construction; never recomputed.
  bool is_key_value_list = false;
};

// Where tables are sorted and placed: (first row position, first column
// position), each 0 when its list is empty.
inline std::pair<float, float> table_position(const DetectedTable& table) {
  return {table.row_positions.empty() ? 0.0f : table.row_positions.front(),
          table.column_positions.empty() ? 0.0f : table.column_positions.front()};
}

}  // namespace morvath
