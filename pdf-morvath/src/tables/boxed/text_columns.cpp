#include "tables/boxed/text_columns.h"

#include <cmath>

namespace morvath::tables {

std::optional<std::vector<float>> text_column_edges(std::span<const ItemRef> items) {
  const std::vector<float> centres = cluster_positions_adaptive(items);
  if (centres.size() < 2 || items.empty()) return std::nullopt;
  // Least x and greatest right, NaN ignored.
  float least = 0, greatest = 0;
  bool l = false, g = false;
  for (const ItemRef& ref : items) {
    const float x = ref.second->x, right = ref.second->x + ref.second->width;
    if (!std::isnan(x) && (!l || x < least)) least = x, l = true;
    if (!std::isnan(right) && (!g || right > greatest)) greatest = right, g = true;
  }
  std::vector<float> edges;
  edges.reserve(centres.size() + 1);
  edges.push_back(least - 5);
  for (std::size_t i = 0; i + 1 < centres.size(); ++i) edges.push_back((centres[i] + centres[i + 1]) * 0.5f);
  edges.push_back(greatest + 5);
  return edges;
}

}  // namespace morvath::tables
