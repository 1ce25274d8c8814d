/*
 * Turns text items into text lines page by page, in ascending page order. Items the running-item
 * test marks are dropped first when asked. Each page then goes to one of three layouts: plain line
 * grouping, a figure band around pictures or a side frame, or column assembly along detected
 * column bounds. Page-number candidates and items inside chart regions are left out only of column
 * detection, never of the lines themselves. One scratch scope spans the whole call.
 */
#include "extract/layout/page_layout.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "extract/layout/column_assembly.h"
#include "extract/layout/column_bounds.h"
#include "extract/layout/figure_band.h"
#include "extract/layout/frame_band.h"
#include "extract/layout/line_grouping.h"
#include "extract/scratch_memory.h"
#include "extract/word_gap.h"

namespace morvath {
namespace {

// Tests the item's horizontal centre and its y against each box grown by 2 on every side. For
// example, an item at x 190 with width 20 has centre 200 and falls in a box spanning x 100 to 201.
bool in_any_region(const TextItem& item, const std::vector<RegionBox>& regions) {
  const float px = item.x + item.width * 0.5f;
  const float py = item.y;
  for (const RegionBox& r : regions)
    if (r.x0 - 2 <= px && px <= r.x1 + 2 && r.y0 - 2 <= py && py <= r.y1 + 2) return true;
  return false;
}

// `detection` holds pointers into `items`, so `items` must stay in place until column detection
// has run. Every return below moves `items` only after that point.
std::vector<TextLine> layout_page(std::vector<TextItem> items, std::uint32_t page, float ratio, bool has_tables,
                                  const PageRegions& chart_regions, const PageRegions& image_boxes,
                                  const RunningItemTests& running) {
  // Without a page-number test every item takes part: the items serve as
  // they are, with no list of pointers to them.
  ScratchVector<const TextItem*> detection;
  if (running.is_page_number_candidate) {
    detection.reserve(items.size());
    for (const TextItem& item : items)
      if (!running.is_page_number_candidate(item)) detection.push_back(&item);
  }
  const auto detect_bounds = [&] {
    return running.is_page_number_candidate ? detect_column_bounds(detection, page, has_tables)
                                            : detect_column_bounds(items, page, has_tables);
  };

  // Three cases. A page with no chart entry detects bounds from all items and may turn into a
  // figure band around its pictures. A page with chart boxes detects bounds without the items
  // inside them. A page whose chart list is empty detects plainly, with no figure-band try.
  const auto charts = chart_regions.find(page);
  const auto found_pictures = image_boxes.find(page);
  const std::span<const RegionBox> pictures =
      found_pictures == image_boxes.end() ? std::span<const RegionBox>() : found_pictures->second;
  std::optional<ColumnBounds> bounds;
  if (charts == chart_regions.end()) {
    bounds = detect_bounds();
    if (!pictures.empty()) {
      if (const auto band = find_figure_band(items, found_pictures->second, *bounds))
        return layout_figure_band(std::move(items), *band, ratio);
    }
  } else if (!charts->second.empty()) {
    ScratchVector<const TextItem*> chart_free;
    const auto keep = [&](const TextItem& item) {
      if (!in_any_region(item, charts->second)) chart_free.push_back(&item);
    };
    if (running.is_page_number_candidate) {
      for (const TextItem* item : detection) keep(*item);
    } else {
      for (const TextItem& item : items) keep(item);
    }
    bounds = detect_column_bounds(chart_free, page, has_tables);
  } else {
    bounds = detect_bounds();
  }
  // A frame beside the body above or below full-width text: the bounds do
  // not split it, or the split is judged no column layout, and its rows
  // would read across into the body's.
  const std::optional<FigureBand> frame =
      pictures.empty() && charts == chart_regions.end() ? find_frame_band(items) : std::nullopt;
  // Fewer than two column bounds means a single column, so the items are grouped plainly unless a
  // frame band was found.
  if (bounds->size() < 2) {
    if (frame) return layout_figure_band(std::move(items), *frame, ratio);
    return group_items_into_lines(std::move(items), ratio);
  }
  if (!frame) return assemble_column_lines(std::move(items), *bounds, ratio, pictures);
  bool kept = false;
  // `items` is passed without a move so it is still there for the frame-band fallback. The column
  // lines stand only when the assembly reports `kept`.
  std::vector<TextLine> lines = assemble_column_lines(items, *bounds, ratio, pictures, &kept);
  if (kept) return lines;
  return layout_figure_band(std::move(items), *frame, ratio);
}

}  // namespace

std::vector<TextLine> layout_text_lines(std::vector<TextItem> items,
                                        const std::map<std::uint32_t, float>& word_gap_ratios,
                                        const std::set<std::uint32_t>& table_pages, const PageRegions& chart_regions,
                                        const PageRegions& image_boxes, bool drop_running_items,
                                        const RunningItemTests& running) {
  std::vector<TextLine> result;
  if (items.empty()) return result;
  const ScratchScope scratch;
  // `total_pages` is the highest page number among the items. Items past the end of the returned
  // flags are kept. The compaction keeps the survivors in input order.
  if (drop_running_items && running.mark_running_items) {
    std::uint32_t total_pages = 0;
    for (const TextItem& item : items) total_pages = std::max(total_pages, item.page);
    const std::vector<bool> marked = running.mark_running_items(items, total_pages);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i < marked.size() && marked[i]) continue;
      // A self-move would empty the item's text.
      if (kept != i) items[kept] = std::move(items[i]);
      ++kept;
    }
    items.resize(kept);
    if (items.empty()) return result;
  }

  // One page (the common call): its items as they are.
  if (std::all_of(items.begin(), items.end(), [&](const TextItem& item) { return item.page == items[0].page; })) {
    const std::uint32_t page = items[0].page;
    const auto r = word_gap_ratios.find(page);
    const float ratio = r == word_gap_ratios.end() ? no_word_gap_ratio : r->second;
    return layout_page(std::move(items), page, ratio, table_pages.contains(page), chart_regions, image_boxes,
                       running);
  }

  // Each page's items once, in input order.
  std::vector<std::pair<std::uint32_t, std::size_t>> order(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = {items[i].page, i};
  // Sorting (page, index) pairs orders pages ascending and keeps each page's items in input order.
  // Each run of equal pages is then moved out as one batch.
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size();) {
    const std::uint32_t page = order[i].first;
    std::size_t end = i;
    while (end < order.size() && order[end].first == page) ++end;
    std::vector<TextItem> page_items;
    page_items.reserve(end - i);
    for (; i < end; ++i) page_items.push_back(std::move(items[order[i].second]));
    const auto r = word_gap_ratios.find(page);
    const float ratio = r == word_gap_ratios.end() ? no_word_gap_ratio : r->second;
    std::vector<TextLine> lines = layout_page(std::move(page_items), page, ratio, table_pages.contains(page),
                                              chart_regions, image_boxes, running);
    // The first page's lines are moved in whole. Later pages are appended, so the result follows
    // page order.
    if (result.empty()) {
      result = std::move(lines);
    } else {
      std::move(lines.begin(), lines.end(), std::back_inserter(result));
    }
  }
  return result;
}

}  // namespace morvath
