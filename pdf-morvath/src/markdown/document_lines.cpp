#include "markdown/document_lines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "base/numeric.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "markdown/chart_regions.h"

namespace morvath::markdown {
namespace {

constexpr float band_margin = 8.0f;

void append(std::vector<TextLine>& to, std::vector<TextLine> from) {
  std::move(from.begin(), from.end(), std::back_inserter(to));
}

struct Band {
  float lo, hi;
};

// The bands around the page's charts, top first, overlapping ones merged.
std::vector<Band> chart_bands(const std::vector<RegionBox>& regions) {
  std::vector<Band> bands;
  for (const RegionBox& r : regions) bands.push_back({r.y0 - band_margin, r.y1 + band_margin});
  std::stable_sort(bands.begin(), bands.end(),
                   [](const Band& a, const Band& b) { return kolvex::TotalLess{}(b.hi, a.hi); });
  std::vector<Band> merged;
  for (const Band& b : bands) {
    if (!merged.empty() && b.hi >= merged.back().lo) {
      merged.back().lo = std::fmin(merged.back().lo, b.lo);
      merged.back().hi = std::fmax(merged.back().hi, b.hi);
    } else {
      merged.push_back(b);
    }
  }
  return merged;
}

// The items sorted by page, laid out page by page as one layout call would,
// each page's lines then taking their items back into the page's stretch of
// the one array: the document's items are held once, not once as input and
// once more in the lines. Empty when the items are not sorted by page.
std::optional<std::vector<TextLine>> layout_in_place(std::vector<TextItem>& items, const DocumentLayoutInput& in,
                                                     const RunningItemTests& running) {
  if (!std::is_sorted(items.begin(), items.end(),
                      [](const TextItem& a, const TextItem& b) { return a.page < b.page; }))
    return std::nullopt;
  const auto pool = std::make_shared<std::vector<TextItem>>(std::move(items));
  // A line holds one item or more: sized once, the array of lines is not
  // held twice while it grows.
  std::vector<TextLine> lines;
  lines.reserve(pool->size());
  for (std::size_t begin = 0; begin < pool->size();) {
    const std::uint32_t page = (*pool)[begin].page;
    std::size_t end = begin;
    while (end < pool->size() && (*pool)[end].page == page) ++end;
    std::vector<TextItem> page_items(pool->begin() + static_cast<std::ptrdiff_t>(begin),
                                     pool->begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<TextLine> page_lines = layout_text_lines(std::move(page_items), in.word_gap_ratios, in.table_pages,
                                                         in.chart_regions, in.image_boxes_by_page, false, running);
    std::size_t held = 0;
    for (const TextLine& line : page_lines) held += line.items.size();
    // A layout that made more items than it was given keeps its own.
    if (held <= end - begin) {
      std::size_t at = begin;
      for (TextLine& line : page_lines) {
        const std::size_t first = at;
        for (TextItem& item : line.items) (*pool)[at++] = std::move(item);
        line.items = LineItems::slice(pool, first, at - first);
      }
      // Items the layout merged away leave empty places behind.
      for (; at < end; ++at) (*pool)[at] = TextItem();
    }
    append(lines, std::move(page_lines));
    begin = end;
  }
  return lines;
}

}  // namespace

std::size_t column_range_of(float x, const ColumnBounds& ranges) {
  std::size_t nearest = 0;
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto [x0, x1] = ranges[i];
    if (x0 <= x && x < x1) return i;
    const float d = x < x0 ? x0 - x : x - x1;
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

std::vector<TextLine> layout_document_lines(std::vector<TextItem> items, const DocumentLayoutInput& in) {
  // Page numbers in the margins steer no column choice.
  const RunningItemTests running = running_item_tests();
  if (in.chart_split_by_page.empty() && in.column_ranges_by_page.empty()) {
    if (auto lines = layout_in_place(items, in, running)) return std::move(*lines);
    return layout_text_lines(std::move(items), in.word_gap_ratios, in.table_pages, in.chart_regions,
                             in.image_boxes_by_page, false, running);
  }

  std::vector<TextItem> plain;
  std::map<std::uint32_t, std::vector<TextItem>> chart_pages, column_pages;
  for (TextItem& item : items) {
    if (in.chart_split_by_page.contains(item.page)) chart_pages[item.page].push_back(std::move(item));
    else if (in.column_ranges_by_page.contains(item.page)) column_pages[item.page].push_back(std::move(item));
    else plain.push_back(std::move(item));
  }
  items.clear();
  items.shrink_to_fit();

  std::vector<TextLine> lines;
  if (!plain.empty())
    lines = layout_text_lines(std::move(plain), in.word_gap_ratios, in.table_pages, in.chart_regions,
                              in.image_boxes_by_page, false, running);

  for (auto& [page, page_items] : column_pages) {
    const ColumnBounds& ranges = in.column_ranges_by_page.at(page);
    if (ranges.empty()) continue;
    // Each item in exactly one range, so none is written twice or lost.
    std::vector<std::vector<TextItem>> per_range(ranges.size());
    for (TextItem& item : page_items) per_range[column_range_of(item.x, ranges)].push_back(std::move(item));
    std::vector<TextLine> page_lines;
    for (auto& selection : per_range)
      if (!selection.empty())
        append(page_lines, layout_text_lines(std::move(selection), in.word_gap_ratios, in.table_pages,
                                             in.chart_regions, {}, false, running));
    std::stable_sort(page_lines.begin(), page_lines.end(),
                     [](const TextLine& a, const TextLine& b) { return kolvex::TotalLess{}(b.y, a.y); });
    append(lines, std::move(page_lines));
  }

  static const std::vector<RegionBox> no_regions;
  for (auto& [page, page_items] : chart_pages) {
    const float split = in.chart_split_by_page.at(page);
    const auto found = in.chart_regions.find(page);
    const std::vector<RegionBox>& regions = found == in.chart_regions.end() ? no_regions : found->second;
    std::vector<TextItem> remaining = std::move(page_items);
    const ChartRegionIndex index(regions);
    for (const Band& band : chart_bands(regions)) {
      std::vector<TextItem> above, rest;
      for (TextItem& item : remaining) {
        if (item.y > band.hi && !index.claims(item)) above.push_back(std::move(item));
        else rest.push_back(std::move(item));
      }
      append(lines, layout_two_columns(std::move(above), split, in.word_gap_ratios, in.table_pages,
                                       in.chart_regions));
      std::vector<TextItem> band_items, below;
      for (TextItem& item : rest) {
        if (item.y >= band.lo || index.claims(item)) band_items.push_back(std::move(item));
        else below.push_back(std::move(item));
      }
      if (!band_items.empty())
        append(lines, layout_text_lines(std::move(band_items), in.word_gap_ratios, in.table_pages,
                                        in.chart_regions, {}, false, running));
      remaining = std::move(below);
    }
    append(lines, layout_two_columns(std::move(remaining), split, in.word_gap_ratios, in.table_pages,
                                     in.chart_regions));
  }

  std::stable_sort(lines.begin(), lines.end(), [](const TextLine& a, const TextLine& b) { return a.page < b.page; });
  return lines;
}

}  // namespace morvath::markdown
