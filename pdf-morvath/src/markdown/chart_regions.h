#pragma once
// Which text belongs to a page's charts (labels, values, legends, captions
// near the box), and the layout of a page whose chart stands inside a
// two-column text.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "extract/region_box.h"
#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::markdown {

// The first region that claims the item decides; none: false.
bool item_in_chart_region(const TextItem& item, std::span<const ChartRegion> regions);

// The chart test for many items against one page's regions: each item is
// tried only against the regions whose reach covers its spot.
class ChartRegionIndex {
 public:
  explicit ChartRegionIndex(std::span<const ChartRegion> regions);
  bool claims(const TextItem& item) const;

 private:
  std::span<const ChartRegion> regions_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  // Regions too large or too odd for the grid; tried for every item.
  std::vector<std::uint32_t> everywhere_;
};

// Copies of the items no region claims, in input order.
std::vector<TextItem> items_outside_chart_regions(std::span<const TextItem> items,
                                                  std::span<const ChartRegion> regions);

// The split x of a page with exactly one chart region whose surrounding
// text stands in two columns split inside the chart's span.
std::optional<float> chart_beside_columns_split(std::span<const ChartRegion> regions,
                                                std::span<const TextItem> non_chart_items);

// The items left of `split` laid out, then those right of it.
std::vector<TextLine> layout_two_columns(std::vector<TextItem> items, float split,
                                         const std::map<std::uint32_t, float>& word_gap_ratios,
                                         const std::set<std::uint32_t>& table_pages,
                                         const std::map<std::uint32_t, std::vector<ChartRegion>>& chart_regions);

}  // namespace morvath::markdown
