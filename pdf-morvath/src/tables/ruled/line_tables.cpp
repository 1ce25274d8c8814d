#include "tables/ruled/line_tables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tables/ruled/line_grid_fallback.h"
#include "tables/ruled/line_table_merge.h"
#include "tables/ruled/partial_ruled.h"
#include "tables/ruled/rule_only_tables.h"
#include "tables/ruled/ruled_grid.h"
#include "tables/ruled/ruled_split.h"
#include "tables/ruled/ruling_lines.h"
#include "tables/ruled/segment_grid.h"

namespace morvath::tables {
namespace {

// How many of the grids' tables share an item with the table (0, 1 or 2:
// more is not needed). owners: item index -> the grids holding it.
std::size_t grids_sharing(const DetectedTable& table,
                          const std::unordered_map<std::size_t, std::vector<std::size_t>>& owners) {
  std::optional<std::size_t> first;
  for (const std::size_t i : table.item_indices) {
    const auto found = owners.find(i);
    if (found == owners.end()) continue;
    for (const std::size_t g : found->second) {
      if (!first) first = g;
      else if (g != *first) return 2;
    }
  }
  return first ? 1 : 0;
}

// The rulings cut into stacks where two boxed tables meet across an empty
// band, so that each box is read as a grid of its own; one stack when none do.
std::vector<std::pair<std::vector<RulingLine>, std::vector<RulingLine>>> box_stacks(
    std::span<const RulingLine> merged, const PageTextIndex& index, std::span<const RulingLine> h,
    std::span<const RulingLine> v) {
  std::vector<float> cuts;  // descending
  const std::span<const RulingLine> box_v = box_verticals(merged.size(), v);
  for (std::size_t k = 1; k < merged.size() && !box_v.empty(); ++k)
    if (between_boxes(merged[k - 1], merged[k], index, box_v))
      cuts.push_back(0.5f * (merged[k - 1].pos + merged[k].pos));
  std::vector<std::pair<std::vector<RulingLine>, std::vector<RulingLine>>> stacks(cuts.size() + 1);
  // The stack of y: how many cuts lie above it (a NaN y goes to the first).
  const auto stack_of = [&](float y) {
    return static_cast<std::size_t>(
        std::partition_point(cuts.begin(), cuts.end(), [&](float cut) { return y < cut; }) - cuts.begin());
  };
  if (cuts.empty()) {
    stacks.front().first.assign(h.begin(), h.end());
    stacks.front().second.assign(v.begin(), v.end());
    return stacks;
  }
  for (const RulingLine& r : h) stacks[stack_of(r.pos)].first.push_back(r);
  for (const RulingLine& r : v) stacks[stack_of(0.5f * (r.start + r.end))].second.push_back(r);
  std::erase_if(stacks, [](const auto& stack) { return stack.first.size() < 3; });
  return stacks;
}

std::vector<DetectedTable> detect(const PageTextIndex& index, std::span<const LineSegment> segments, bool with_grids,
                                  bool with_rule_only) {
  const std::uint32_t page = index.page();
  const Rulings rulings = classify_ruling_segments(segments, page);
  const auto& h = rulings.horizontal;
  const auto& v = rulings.vertical;
  if (h.size() < 2) return {};

  std::vector<DetectedTable> found;
  if (with_rule_only)
    if (auto table = find_rule_only_table(index, h, v)) found.push_back(std::move(*table));

  const std::vector<RulingLine> merged = merge_ruling_lines(h);
  // The grids read the same regions.
  const std::vector<RuledRegion> regions = ruled_regions(merged, index, v);
  const std::span<const RulingLine> box_v = box_verticals(merged.size(), v);
  for (const RuledRegion& region : regions) {
    // A region cut off below another box has that box's last row above
    // it, not a header of its own.
    if (!box_v.empty()) {
      const auto above = std::find(merged.begin(), merged.end(), region.front());
      if (above != merged.begin() && above != merged.end() && between_boxes(*(above - 1), *above, index, box_v))
        continue;
    }
    if (auto table = detect_partial_ruled_tables(region, index, merged, v)) found.push_back(std::move(*table));
  }

  if (with_grids) {
    std::vector<RuledGrid> grids = build_ruled_grid(index, regions, v, segments);
    if (!grids.empty()) {
      // Segments of other pages never make rulings here, so only the
      // page's are handed on.
      const SegmentGrid segment_grid(segments, page);
      std::vector<bool> touched(segments.size(), false);
      for (const RuledGrid& g : grids)
        segment_grid.for_each_touching({g.left - 6, g.right + 6, g.bottom - 2, g.top + 2}, [&](std::size_t i) {
          touched[i] = true;
          return true;
        });
      std::vector<LineSegment> left_over;
      for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].page == page && !touched[i]) left_over.push_back(segments[i]);
      std::vector<DetectedTable> grid_tables;
      std::unordered_map<std::size_t, std::vector<std::size_t>> grid_items;
      for (std::size_t g = 0; g < grids.size(); ++g) {
        for (const std::size_t i : grids[g].table.item_indices) grid_items[i].push_back(g);
        grid_tables.push_back(std::move(grids[g].table));
      }
      std::vector<DetectedTable> plain = detect(index, left_over, false, false);
      std::vector<DetectedTable> rule_only = detect(index, left_over, false, true);
      std::erase_if(rule_only, [&](const DetectedTable& t) { return grids_sharing(t, grid_items) > 0; });
      std::vector<DetectedTable> second = merge_line_tables(std::move(rule_only), std::move(plain));
      std::erase_if(found, [&](const DetectedTable& t) { return grids_sharing(t, grid_items) >= 2; });
      for (DetectedTable& t : found) grid_tables.push_back(std::move(t));
      return merge_line_tables(dedup_line_tables(std::move(grid_tables)), std::move(second));
    }
  }

  std::vector<DetectedTable> fallback;
  if (h.size() >= 3)
    for (const auto& [stack_h, stack_v] : box_stacks(merged, index, h, v))
      if (auto table = build_line_grid_table(index, stack_h, stack_v)) fallback.push_back(std::move(*table));
  return combine_line_tables(std::move(fallback), std::move(found));
}

}  // namespace

std::vector<DetectedTable> detect_line_tables(std::span<const TextItem> items, std::span<const LineSegment> segments,
                                              std::uint32_t page, bool with_grids, bool with_rule_only) {
  const PageTextIndex index(items, page);
  return detect(index, segments, with_grids, with_rule_only);
}

}  // namespace morvath::tables
