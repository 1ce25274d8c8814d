#include "tables/boxed/box_items.h"

namespace morvath::tables {

std::vector<ItemRef> items_within_boxes(std::span<const TextItem> items, std::span<const float> rows,
                                        const BoxBounds& bounds, std::uint32_t page) {
  std::vector<ItemRef> selected;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& it = items[i];
    if (it.page == page && rows.back() - 2 <= it.y && it.y <= rows.front() + 2 && it.x >= bounds.left - 5 &&
        it.x + it.width <= bounds.right + 5)
      selected.emplace_back(i, &it);
  }
  return selected;
}

}  // namespace morvath::tables
