#include "markdown/font_size_stats.h"

#include "base/numeric.h"

namespace morvath::markdown {

FontSizeStats compute_font_size_stats(std::span<const TextItem> items) {
  FontSizeStats stats;
  for (const TextItem& item : items) {
    if (!(item.font_size >= 9.0f)) continue;
    ++stats.size_counts[kolvex::saturating_cast<std::int32_t>(item.font_size * 10.0f)];
    ++stats.counted_items;
  }
  // Equal counts go to the smaller key so the map's order never shows.
  const std::pair<const std::int32_t, std::size_t>* best = nullptr;
  for (const auto& entry : stats.size_counts)
    if (!best || entry.second > best->second || (entry.second == best->second && entry.first < best->first))
      best = &entry;
  if (best) stats.body_font_size = static_cast<float>(best->first) / 10.0f;
  return stats;
}

}  // namespace morvath::markdown
