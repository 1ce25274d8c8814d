#include "markdown/heuristic_table_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "markdown/chart_regions.h"
#include "tables/text_aligned/detect_heuristic.h"
#include "tables/text_aligned/prose_split.h"
#include "tables/shared/table_markdown.h"

namespace morvath::markdown {
namespace {

constexpr std::size_t min_pass_items = 6;
constexpr float band_reach = 15.0f;
constexpr std::size_t min_rulings = 10;
constexpr float ruling_min_length = 10.0f;
constexpr float ruling_max_thickness = 2.0f;

bool page_has_table(const HeuristicPassContext& context) {
  const auto found = context.table_blocks->find(context.page);
  return found != context.table_blocks->end() && !found->second.empty();
}

std::vector<DetectedTable> detect(const HeuristicPassContext& context, std::span<const TextItem> items,
                                  bool small_font_only) {
  if (context.detect_tables)
    return context.detect_tables(items, context.body_font_size, small_font_only, context.page_text_width);
  return detect_heuristic_tables(items, context.body_font_size, small_font_only, context.page_text_width);
}

// The document index of a group position; none when a bound fails.
std::optional<std::size_t> document_index(const HeuristicPassContext& context, std::size_t position) {
  if (position >= context.group_page_indices.size()) return std::nullopt;
  const std::size_t entry = context.group_page_indices[position];
  if (entry >= context.page_items.size()) return std::nullopt;
  return context.page_items[entry];
}

// Records the tables found over `items` (each with its group position) and
// returns the group positions they took.
std::set<std::size_t> record_group_tables(const HeuristicPassContext& context, std::vector<DetectedTable> tables,
                                          std::size_t item_count, std::span<const std::size_t> positions,
                                          bool prose_test) {
  std::set<std::size_t> taken;
  for (const DetectedTable& table : tables) {
    if (prose_test && is_prose_split(table)) continue;
    for (const std::size_t i : table.item_indices) {
      if (i >= item_count || i >= positions.size()) continue;
      taken.insert(positions[i]);
      if (const auto doc = document_index(context, positions[i])) context.consumed_items->insert(*doc);
    }
    append_block(context, table);
  }
  return taken;
}

std::set<std::size_t> heuristic_pass(const HeuristicPassContext& context, std::span<const TextItem> items,
                                     std::span<const std::size_t> positions) {
  if (items.size() < min_pass_items) return {};
  const bool prose_test = context.chart_beside_columns && !context.page_is_split;
  return record_group_tables(
      context, detect(context, items, false), items.size(),
      positions, prose_test);
}

// A thin rectangle read as a ruling line.
std::optional<LineSegment> ruling_from_rect(const PdfRect& rect) {
  const float w = std::fabs(rect.width);
  const float h = std::fabs(rect.height);
  const float left = rect.width < 0 ? rect.x + rect.width : rect.x;
  const float bottom = rect.height < 0 ? rect.y + rect.height : rect.y;
  LineSegment segment;
  segment.page = rect.page;
  if (w >= ruling_min_length && h < ruling_max_thickness) {
    segment.x1 = left;
    segment.x2 = left + w;
    segment.y1 = segment.y2 = bottom + h * 0.5f;
    return segment;
  }
  if (w < ruling_max_thickness && h >= ruling_min_length) {
    segment.x1 = segment.x2 = left + w * 0.5f;
    segment.y1 = bottom;
    segment.y2 = bottom + h;
    return segment;
  }
  return std::nullopt;
}

// The page's items outside every chart region, with their places in the page list.
struct PageItemsOutsideCharts {
  std::vector<TextItem> items;
  std::vector<std::size_t> positions;
};

PageItemsOutsideCharts items_outside_charts(std::span<const TextItem> whole_page_items,
                                            std::span<const ChartRegion> chart_regions) {
  PageItemsOutsideCharts out;
  for (std::size_t p = 0; p < whole_page_items.size(); ++p) {
    if (item_in_chart_region(whole_page_items[p], chart_regions)) continue;
    out.items.push_back(whole_page_items[p]);
    out.positions.push_back(p);
  }
  return out;
}

}  // namespace

void append_block(const HeuristicPassContext& context, const DetectedTable& table) {
  PageBlock block;
  block.markdown = context.format_table ? context.format_table(table) : tables::format_table_markdown(table);
  block.context = context.block_context;
  const auto [y, x] = table_position(table);
  block.y = y;
  block.x = x;
  block.bottom = table.row_positions.empty() ? y : table.row_positions.back();
  (*context.table_blocks)[context.page].push_back(std::move(block));
}


void run_group_alignment_passes(const HeuristicPassContext& context, std::span<const TextItem> group_items,
                                std::set<std::size_t>& group_consumed, std::span<const RegionBand> regions) {
  std::vector<TextItem> items;
  std::vector<std::size_t> positions;
  const auto pass_over_rest = [&] {
    items.clear();
    positions.clear();
    if (group_consumed.empty()) {
      // Nothing taken yet: the group itself, without copying its items.
      positions.resize(group_items.size());
      for (std::size_t p = 0; p < positions.size(); ++p) positions[p] = p;
      heuristic_pass(context, group_items, positions);
      return;
    }
    for (std::size_t p = 0; p < group_items.size(); ++p) {
      if (group_consumed.contains(p)) continue;
      items.push_back(group_items[p]);
      positions.push_back(p);
    }
    heuristic_pass(context, items, positions);
  };
  if (!group_consumed.empty() || regions.empty()) {
    pass_over_rest();
    return;
  }
  // Bands may overlap; an item one band's table took is not offered to a
  // later band, so no text is written twice.
  std::set<std::size_t> taken;
  // Items by baseline, so each band reads only its own; NaN lies in none.
  std::vector<std::pair<float, std::size_t>> by_y;
  by_y.reserve(group_items.size());
  for (std::size_t p = 0; p < group_items.size(); ++p)
    if (!std::isnan(group_items[p].y)) by_y.emplace_back(group_items[p].y, p);
  std::sort(by_y.begin(), by_y.end());
  for (const RegionBand& band : regions) {
    items.clear();
    positions.clear();
    const float lo = band.bottom - band_reach;
    const float hi = band.top + band_reach;
    if (lo <= hi) {
      const auto first = std::lower_bound(by_y.begin(), by_y.end(), lo,
                                          [](const std::pair<float, std::size_t>& e, float v) { return e.first < v; });
      const auto last = std::upper_bound(by_y.begin(), by_y.end(), hi,
                                         [](float v, const std::pair<float, std::size_t>& e) { return v < e.first; });
      for (auto it = first; it < last; ++it)
        if (!taken.contains(it->second)) positions.push_back(it->second);
      // Group order, as the detector always saw them.
      std::sort(positions.begin(), positions.end());
      for (const std::size_t p : positions) items.push_back(group_items[p]);
    }
    taken.merge(heuristic_pass(context, items, positions));
    group_consumed.insert(positions.begin(), positions.end());
  }
  pass_over_rest();
}

void run_ruling_rect_pass(const HeuristicPassContext& context, std::span<const TextItem> text_items,
                          std::span<const PdfRect> page_rects, std::span<const ChartRegion> chart_regions,
                          const LineTableDetector& detect_line_tables) {
  if (!detect_line_tables || page_has_table(context)) return;
  std::vector<LineSegment> rulings;
  for (const PdfRect& rect : page_rects) {
    if (rect.page != context.page) continue;
    if (const auto ruling = ruling_from_rect(rect)) rulings.push_back(*ruling);
  }
  if (rulings.size() < min_rulings) return;
  std::vector<TextItem> items;
  std::vector<std::size_t> documents;
  for (const std::size_t doc : context.page_items) {
    if (doc >= text_items.size()) continue;
    const TextItem& item = text_items[doc];
    if (item.page != context.page || item_in_chart_region(item, chart_regions)) continue;
    items.push_back(item);
    documents.push_back(doc);
  }
  for (const DetectedTable& table : detect_line_tables(items, rulings, context.page)) {
    for (const std::size_t i : table.item_indices)
      if (i < documents.size()) context.consumed_items->insert(documents[i]);
    append_block(context, table);
  }
}

void run_whole_page_alignment_pass(const HeuristicPassContext& context, std::span<const TextItem> whole_page_items,
                                   std::span<const ChartRegion> chart_regions, bool multi_column_bounds,
                                   const WholePageTables* earlier) {
  if (!context.page_is_split || page_has_table(context)) return;
  auto [items, positions] = items_outside_charts(whole_page_items, chart_regions);
  std::vector<DetectedTable> tables = !multi_column_bounds && earlier && *earlier
                                          ? **earlier
                                          : detect(context, items, multi_column_bounds);
  record_group_tables(context, std::move(tables), items.size(), positions, !chart_regions.empty());
}

std::set<std::size_t> run_gap_spanning_pass(const HeuristicPassContext& context,
                                            std::span<const TextItem> whole_page_items,
                                            std::span<const ChartRegion> chart_regions,
                                            std::span<const std::pair<float, float>> column_ranges,
                                            WholePageTables* found) {
  if (column_ranges.size() < 2) return {};
  std::vector<float> gaps;
  for (std::size_t i = 1; i < column_ranges.size(); ++i)
    gaps.push_back(0.5f * (column_ranges[i - 1].second + column_ranges[i].first));
  auto [items, positions] = items_outside_charts(whole_page_items, chart_regions);
  if (items.size() < min_pass_items) return {};
  std::vector<DetectedTable> detected = detect(context, items, false);
  if (found) *found = detected;
  std::vector<DetectedTable> spanning;
  for (DetectedTable& table : detected) {
    const auto& columns = table.column_positions;
    const bool crosses = std::any_of(gaps.begin(), gaps.end(), [&](float gap) {
      return std::any_of(columns.begin(), columns.end(), [&](float x) { return x < gap; }) &&
             std::any_of(columns.begin(), columns.end(), [&](float x) { return x > gap; });
    });
    if (crosses) spanning.push_back(std::move(table));
  }
  return record_group_tables(context, std::move(spanning), items.size(), positions, false);
}

}  // namespace morvath::markdown
