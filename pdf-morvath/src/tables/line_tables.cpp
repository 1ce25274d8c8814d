#include "tables/line_tables.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "tables/line_grid_fallback.h"
#include "tables/line_table_merge.h"
#include "tables/partial_ruled.h"
#include "tables/rule_only_tables.h"
#include "tables/ruled_grid.h"
#include "tables/ruled_split.h"
#include "tables/ruling_lines.h"

namespace morvath::tables {
namespace {

bool touches(const LineSegment& s, const RuledGrid& g) {
  return std::fmax(s.x1, s.x2) >= g.left - 6 && std::fmin(s.x1, s.x2) <= g.right + 6 &&
         std::fmax(s.y1, s.y2) >= g.bottom - 2 && std::fmin(s.y1, s.y2) <= g.top + 2;
}

// How many of the grids' tables share an item with the table (0, 1 or 2: more is not needed).
std::size_t grids_sharing(const DetectedTable& table, const std::vector<std::unordered_set<std::size_t>>& grid_items) {
  std::size_t n = 0;
  for (const auto& items : grid_items) {
    if (std::any_of(table.item_indices.begin(), table.item_indices.end(),
                    [&](std::size_t i) { return items.contains(i); }) &&
        ++n >= 2)
      break;
  }
  return n;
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
  for (const auto& group : group_rulings_by_extent(merged))
    for (const RuledRegion& region : split_ruled_region(group, index))
      if (auto table = detect_partial_ruled_tables(region, index, merged, v)) found.push_back(std::move(*table));

  if (with_grids) {
    std::vector<RuledGrid> grids = build_ruled_grid(index, h, v, segments);
    if (!grids.empty()) {
      std::vector<LineSegment> left_over;
      for (const LineSegment& s : segments)
        if (std::none_of(grids.begin(), grids.end(), [&](const RuledGrid& g) { return touches(s, g); }))
          left_over.push_back(s);
      std::vector<DetectedTable> grid_tables;
      std::vector<std::unordered_set<std::size_t>> grid_items;
      for (RuledGrid& g : grids) {
        grid_items.emplace_back(g.table.item_indices.begin(), g.table.item_indices.end());
        grid_tables.push_back(std::move(g.table));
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
    if (auto table = build_line_grid_table(index, h, v)) fallback.push_back(std::move(*table));
  return combine_line_tables(std::move(fallback), std::move(found));
}

}  // namespace

std::vector<DetectedTable> detect_line_tables(std::span<const TextItem> items, std::span<const LineSegment> segments,
                                              std::uint32_t page, bool with_grids, bool with_rule_only) {
  const PageTextIndex index(items, page);
  return detect(index, segments, with_grids, with_rule_only);
}

}  // namespace morvath::tables
