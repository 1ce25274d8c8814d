#include "extract/layout/witness_index.h"

#include <cmath>

namespace morvath {

// Positions are 32-bit: an item list of 2^32 entries would not fit in memory.
WitnessIndex::WitnessIndex(const std::vector<Point>& points) {
  std::vector<Point> kept;
  kept.reserve(points.size());
  for (const Point& p : points)
    if (std::isfinite(p.y) && std::isfinite(p.size)) kept.push_back(p);
  if (kept.empty()) return;
  std::sort(kept.begin(), kept.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  const std::size_t n = kept.size();
  ys_.reserve(n);
  for (const Point& p : kept) ys_.push_back(p.y);

  Level base;
  base.entries.reserve(n);
  for (const Point& p : kept) base.entries.push_back({p.size, p.page});
  levels_.push_back(std::move(base));
  for (std::size_t width = 2; width / 2 < n; width *= 2) {
    const Level& below = levels_.back();
    Level level;
    level.entries.resize(n);
    for (std::size_t begin = 0; begin < n; begin += width) {
      const std::size_t mid = std::min(n, begin + width / 2);
      const std::size_t end = std::min(n, begin + width);
      std::merge(below.entries.begin() + static_cast<std::ptrdiff_t>(begin),
                 below.entries.begin() + static_cast<std::ptrdiff_t>(mid),
                 below.entries.begin() + static_cast<std::ptrdiff_t>(mid),
                 below.entries.begin() + static_cast<std::ptrdiff_t>(end),
                 level.entries.begin() + static_cast<std::ptrdiff_t>(begin),
                 [](const Entry& a, const Entry& b) { return a.size < b.size; });
    }
    levels_.push_back(std::move(level));
  }

  std::size_t width = 1;
  for (Level& level : levels_) {
    const std::vector<Entry>& e = level.entries;
    level.next_page.assign(n, 0);
    level.third_page.assign(n, 0);
    for (std::size_t begin = 0; begin < n; begin += width) {
      const std::size_t end = std::min(n, begin + width);
      const auto none = static_cast<std::uint32_t>(end);
      for (std::size_t i = end; i-- > begin;) {
        if (i + 1 == end) {
          level.next_page[i] = none;
          level.third_page[i] = none;
        } else if (e[i + 1].page == e[i].page) {
          level.next_page[i] = level.next_page[i + 1];
          level.third_page[i] = level.third_page[i + 1];
        } else {
          level.next_page[i] = static_cast<std::uint32_t>(i + 1);
          // The first page after i + 1 other than its own: when that is
          // page i's again, the pair of pages is the same as i + 1's.
          const std::uint32_t j = level.next_page[i + 1];
          level.third_page[i] = (j == none || e[j].page != e[i].page) ? j : level.third_page[i + 1];
        }
      }
    }
    width *= 2;
  }
}

}  // namespace morvath
