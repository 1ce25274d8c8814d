#pragma once
// Turns a flat run of list paragraphs (each with a level, a style, an ordinal
// and the identity of its source list) into nested List blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"

namespace converter {

struct PendingListItem {
  std::vector<Block> blocks;
  std::optional<std::string> label;  // explicit marker text, kept as the item's label
  std::uint64_t list_id = 0;         // items join one list only when equal
  ListStyle style = ListStyle::Bullet;
  std::uint64_t level = 0;   // only the order of levels matters
  std::uint64_t number = 0;  // the item's ordinal in its list
};

// Deeper runs than this are kept at the deepest nesting: readers of binary
// formats take levels from the file, and each level costs writer stack.
inline constexpr unsigned max_list_nesting = 32;

// Moves the pending items, nested, to the end of target; pending ends empty.
void flush_list_items(std::vector<Block>& target, std::vector<PendingListItem>& pending);

// The List blocks for items, in item order.
std::vector<Block> nest_list_items(std::vector<PendingListItem> items);

}  // namespace converter
