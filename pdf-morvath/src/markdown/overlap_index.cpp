#include "markdown/overlap_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"

namespace morvath::markdown {

OverlapIndex::OverlapIndex(std::span<const TextLine> lines) {
  for (const TextLine& line : lines) {
    if (line.items.empty()) continue;
    float left = std::numeric_limits<float>::quiet_NaN();
    float right = left;
    for (const TextItem& item : line.items) {
      left = std::fmin(left, item.x);
      right = std::fmax(right, item.x + item.width);
    }
    // A NaN bound never overlaps anything.
    if (std::isnan(line.y) || std::isnan(left) || std::isnan(right)) continue;
    pages_[line.page].by_y.push_back({line.y, left, right});
  }
  for (auto& [number, page] : pages_) build(page);
}

void OverlapIndex::build(Page& page) {
  std::stable_sort(page.by_y.begin(), page.by_y.end(),
                   [](const Extent& a, const Extent& b) { return kolvex::TotalLess{}(a.y, b.y); });
  std::size_t leaves = 1;
  while (leaves < page.by_y.size()) leaves *= 2;
  page.leaves = leaves;
  page.nodes.assign(2 * leaves, {});
  // Each node holds its lines sorted by right edge, with the smallest left
  // edge from each position on.
  std::vector<std::vector<std::pair<float, float>>> sorted(2 * leaves);
  for (std::size_t i = 0; i < page.by_y.size(); ++i)
    sorted[leaves + i].push_back({page.by_y[i].right, page.by_y[i].left});
  for (std::size_t n = leaves - 1; n >= 1; --n) {
    const auto& a = sorted[2 * n];
    const auto& b = sorted[2 * n + 1];
    sorted[n].resize(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), sorted[n].begin(),
               [](const auto& x, const auto& y) { return kolvex::TotalLess{}(x.first, y.first); });
  }
  for (std::size_t n = 1; n < 2 * leaves; ++n) {
    Node& node = page.nodes[n];
    const auto& entries = sorted[n];
    node.rights.resize(entries.size());
    node.min_left_after.resize(entries.size());
    float min_left = std::numeric_limits<float>::infinity();
    for (std::size_t i = entries.size(); i-- > 0;) {
      node.rights[i] = entries[i].first;
      min_left = std::min(min_left, entries[i].second);
      node.min_left_after[i] = min_left;
    }
  }
}

bool OverlapIndex::any_overlap(const Page& page, std::size_t lo, std::size_t hi, float left, float right) {
  if (std::isnan(left) || std::isnan(right) || lo >= hi) return false;
  auto test = [&](const Node& node) {
    const auto first = std::upper_bound(node.rights.begin(), node.rights.end(), left, kolvex::TotalLess{});
    if (first == node.rights.end()) return false;
    return node.min_left_after[static_cast<std::size_t>(first - node.rights.begin())] < right;
  };
  for (std::size_t l = lo + page.leaves, r = hi + page.leaves; l < r; l /= 2, r /= 2) {
    if (l & 1)
      if (test(page.nodes[l++])) return true;
    if (r & 1)
      if (test(page.nodes[--r])) return true;
  }
  return false;
}

bool OverlapIndex::any_above(std::uint32_t page_number, float y, float gap, float left, float right) const {
  const auto found = pages_.find(page_number);
  if (found == pages_.end() || std::isnan(y)) return false;
  const Page& page = found->second;
  const auto& v = page.by_y;
  const auto lo = std::upper_bound(v.begin(), v.end(), y,
                                   [](float value, const Extent& e) { return kolvex::TotalLess{}(value, e.y); });
  const auto hi = std::partition_point(lo, v.end(), [&](const Extent& e) { return e.y - y <= gap; });
  return any_overlap(page, static_cast<std::size_t>(lo - v.begin()), static_cast<std::size_t>(hi - v.begin()), left,
                     right);
}

bool OverlapIndex::any_below(std::uint32_t page_number, float y, float gap, float left, float right) const {
  const auto found = pages_.find(page_number);
  if (found == pages_.end() || std::isnan(y)) return false;
  const Page& page = found->second;
  const auto& v = page.by_y;
  const auto hi = std::lower_bound(v.begin(), v.end(), y,
                                   [](const Extent& e, float value) { return kolvex::TotalLess{}(e.y, value); });
  const auto lo = std::partition_point(v.begin(), hi, [&](const Extent& e) { return !(y - e.y <= gap); });
  return any_overlap(page, static_cast<std::size_t>(lo - v.begin()), static_cast<std::size_t>(hi - v.begin()), left,
                     right);
}

}  // namespace morvath::markdown
