#include "markdown/cell_gap.h"

#include <algorithm>
#include <vector>

#include "base/numeric.h"

namespace morvath::markdown {

bool has_cell_gap(const TextLine& line) {
  std::vector<const TextItem*> items;
  items.reserve(line.items.size());
  for (const TextItem& item : line.items) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(),
                   [](const TextItem* a, const TextItem* b) { return kolvex::TotalLess{}(a->x, b->x); });
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i]->x - (items[i - 1]->x + std::max(items[i - 1]->width, 0.0f)) >= 24.0f) return true;
  return false;
}

}  // namespace morvath::markdown
