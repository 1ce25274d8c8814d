#include "extract/table_underlines.h"

#include <algorithm>
#include <cstddef>

#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

// Fewer than 30% of the non-empty cells longer than 100 characters.
bool mostly_short_cells(const DetectedTable& table) {
  std::size_t cells = 0, long_cells = 0;
  for (const auto& row : table.cells) {
    for (const std::string& cell : row) {
      if (kolvex::is_blank(cell)) continue;
      ++cells;
      if (kolvex::count_code_points(cell, 101) > 100) ++long_cells;
    }
  }
  return cells > 0 && static_cast<float>(long_cells) < 0.3f * static_cast<float>(cells);
}

}  // namespace

bool has_underline_or_strike(const std::vector<TextItem>& items) {
  return std::any_of(items.begin(), items.end(),
                     [](const TextItem& i) { return i.is_underlined || i.is_strikethrough; });
}

void clear_table_underlines(std::vector<TextItem>& items, const std::vector<DetectedTable>& tables) {
  for (const DetectedTable& table : tables) {
    if (!mostly_short_cells(table)) continue;
    for (const std::size_t index : table.item_indices) {
      if (index >= items.size()) continue;
      items[index].is_underlined = false;
      items[index].is_strikethrough = false;
    }
  }
}

}  // namespace morvath
