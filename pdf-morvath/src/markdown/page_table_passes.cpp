#include "markdown/page_table_passes.h"

#include <algorithm>
#include <utility>

#include "markdown/chart_regions.h"
#include "markdown/column_layout_table.h"
#include "markdown/region_grid_table.h"
#include "tables/shared/table_markdown.h"

namespace morvath::markdown {
namespace {

float rect_left(const PdfRect& r) { return r.width < 0 ? r.x + r.width : r.x; }
float rect_right(const PdfRect& r) { return r.width < 0 ? r.x : r.x + r.width; }

PageBlock table_block(const DetectedTable& table, const std::optional<BlockContext>& context) {
  PageBlock block;
  block.markdown = tables::format_table_markdown(table);
  block.context = context;
  const auto [y, x] = table_position(table);
  block.y = y;
  block.x = x;
  block.bottom = table.row_positions.empty() ? y : table.row_positions.back();
  return block;
}

struct GroupRun {
  const PageTableInput& input;
  const ColumnGroup& group;
  std::set<std::size_t>& group_consumed;
  std::set<std::size_t>& consumed_items;
  PageBlocks& table_blocks;

  void consume_group_item(std::size_t g) {
    if (g >= group.page_indices.size()) return;
    const std::size_t p = group.page_indices[g];
    if (p < input.page_item_indices.size()) consumed_items.insert(input.page_item_indices[p]);
  }

  void add_block(const DetectedTable& table) {
    table_blocks[input.page].push_back(table_block(table, input.block_context));
  }

  void accept(const DetectedTable& table) {
    for (const std::size_t i : table.item_indices) {
      group_consumed.insert(i);
      consume_group_item(i);
    }
    add_block(table);
  }

  bool shares_item(const DetectedTable& table, const std::set<std::size_t>& taken) const {
    return std::any_of(table.item_indices.begin(), table.item_indices.end(),
                       [&](std::size_t i) { return taken.contains(i); });
  }

  // Steps up to the region tables; returns the box regions for the
  // alignment passes.
  std::vector<tables::RectRegion> ruled_passes(const RuledTableDetectors& detectors) {
    if (!input.chart_regions.empty())
      for (std::size_t g = 0; g < group.items.size(); ++g)
        if (item_in_chart_region(group.items[g], input.chart_regions)) group_consumed.insert(g);

    if (!input.struct_tables.empty() && input.struct_table_pages) {
      const std::vector<DetectedTable> found =
          tables::detect_struct_tables(group.items, input.struct_tables, input.page, *input.struct_table_pages);
      const float total = static_cast<float>(std::max<std::size_t>(group.items.size(), 1));
      for (const DetectedTable& table : found)
        if (static_cast<float>(table.item_indices.size()) / total >= 0.5f) accept(table);
    }

    RectTableResult rect_result;
    if (detectors.rect_tables) rect_result = detectors.rect_tables(group.items, group.rects, input.page);
    for (const DetectedTable& table : rect_result.tables)
      if (!shares_item(table, group_consumed)) accept(table);

    if (group_consumed.empty() && detectors.line_tables)
      for (const DetectedTable& table : detectors.line_tables(group.items, group.segments, input.page)) accept(table);

    if (group_consumed.empty() && !rect_result.regions.empty()) {
      // Regions may overlap: a later region table sharing an item with an
      // earlier one would write that text twice.
      std::set<std::size_t> region_taken;
      std::vector<std::size_t> gathered;
      for (const tables::RectRegion& region : rect_result.regions) {
        if (region.rects.empty()) continue;
        std::optional<RegionGridTable> found = region_grid_table(region, group.items);
        if (!found) continue;
        std::vector<std::size_t> group_indices;
        for (const std::size_t s : found->table.item_indices)
          if (s < found->region_items.size()) group_indices.push_back(found->region_items[s]);
        if (std::any_of(group_indices.begin(), group_indices.end(), [&](std::size_t g) { return region_taken.contains(g); }))
          continue;
        for (const std::size_t g : group_indices) {
          region_taken.insert(g);
          consume_group_item(g);
        }
        add_block(found->table);
        gathered.insert(gathered.end(), found->region_items.begin(), found->region_items.end());
      }
      group_consumed.insert(gathered.begin(), gathered.end());
    }
    return std::move(rect_result.regions);
  }
};

// Leaves out of the group the page positions in `taken`.
void drop_taken_items(ColumnGroup& group, const std::set<std::size_t>& taken) {
  std::size_t kept = 0;
  for (std::size_t g = 0; g < group.items.size(); ++g) {
    if (taken.contains(group.page_indices[g])) continue;
    if (kept != g) {
      group.items[kept] = std::move(group.items[g]);
      group.page_indices[kept] = group.page_indices[g];
    }
    ++kept;
  }
  group.items.resize(kept);
  group.page_indices.resize(kept);
}

HeuristicPassContext pass_context(const PageTableInput& input, bool page_is_split, const ColumnGroup& group,
                                  std::set<std::size_t>& consumed_items, PageBlocks& table_blocks) {
  HeuristicPassContext context;
  context.chart_beside_columns = input.chart_beside_columns;
  context.page_is_split = page_is_split;
  context.body_font_size = input.body_font_size;
  context.page_text_width = input.page_text_width;
  context.page = input.page;
  context.group_page_indices = group.page_indices;
  context.page_items = input.page_item_indices;
  context.consumed_items = &consumed_items;
  context.table_blocks = &table_blocks;
  context.block_context = input.block_context;
  context.format_table = [](const DetectedTable& table) { return tables::format_table_markdown(table); };
  return context;
}

}  // namespace

std::vector<PdfRect> rects_in_column(std::span<const PdfRect> rects, float x0, float x1) {
  std::vector<PdfRect> out;
  const float column = x1 - x0;
  for (const PdfRect& r : rects) {
    const float left = rect_left(r);
    const float right = rect_right(r);
    const float overlap = std::min(right, x1) - std::max(left, x0);
    if (!(overlap > 0.0f)) continue;
    const float own = right - left;
    if (own < 0.7f * column || overlap >= 0.7f * own) out.push_back(r);
  }
  return out;
}

std::vector<ColumnGroup> build_column_groups(const PageTableInput& input) {
  std::vector<ColumnGroup> groups;
  for (const auto& [left, right] : input.column_ranges) {
    ColumnGroup& group = groups.emplace_back();
    for (std::size_t p = 0; p < input.page_items.size(); ++p) {
      const float x = input.page_items[p].x;
      if (left - 2.0f <= x && x < right + 2.0f) {
        group.items.push_back(input.page_items[p]);
        group.page_indices.push_back(p);
      }
    }
    group.rects = rects_in_column(input.page_rects, left, right);
    for (const LineSegment& s : input.page_segments)
      if (std::max(s.x1, s.x2) > left && std::min(s.x1, s.x2) < right) group.segments.push_back(s);
  }
  return groups;
}

ColumnGroup whole_page_group(const PageTableInput& input) {
  ColumnGroup group;
  group.items.assign(input.page_items.begin(), input.page_items.end());
  group.page_indices.resize(input.page_items.size());
  for (std::size_t p = 0; p < group.page_indices.size(); ++p) group.page_indices[p] = p;
  group.rects.assign(input.page_rects.begin(), input.page_rects.end());
  group.segments.assign(input.page_segments.begin(), input.page_segments.end());
  return group;
}

void run_page_table_passes(const PageTableInput& input, const RuledTableDetectors& detectors,
                           std::set<std::size_t>& consumed_items, PageBlocks& table_blocks) {
  std::vector<ColumnGroup> groups = build_column_groups(input);
  const bool page_is_split = groups.size() >= 2;
  std::optional<ColumnGroup> whole;
  WholePageTables whole_tables;
  if (groups.empty()) {
    groups.push_back(whole_page_group(input));
  } else if (page_is_split) {
    whole = whole_page_group(input);
  }
  if (whole) {
    // A table across the gap between columns is found over the whole page
    // first; the groups then only see what it left.
    const HeuristicPassContext page_context = pass_context(input, page_is_split, *whole, consumed_items, table_blocks);
    const std::set<std::size_t> taken =
        run_gap_spanning_pass(page_context, whole->items, input.chart_regions, input.column_ranges, &whole_tables);
    if (!taken.empty())
      for (ColumnGroup& group : groups) drop_taken_items(group, taken);
  }
  for (const ColumnGroup& group : groups) {
    if (group.items.empty()) continue;
    std::set<std::size_t> group_consumed;
    GroupRun run{input, group, group_consumed, consumed_items, table_blocks};
    const std::vector<tables::RectRegion> regions = run.ruled_passes(detectors);
    const HeuristicPassContext context = pass_context(input, page_is_split, group, consumed_items, table_blocks);
    std::vector<RegionBand> bands;
    bands.reserve(regions.size());
    for (const tables::RectRegion& region : regions) bands.push_back({region.top, region.bottom});
    run_group_alignment_passes(context, group.items, group_consumed, bands);
    run_column_layout_table(context, group.items, group.rects.size(), group.segments.size());
  }
  const ColumnGroup& page_group = whole ? *whole : groups.front();
  const HeuristicPassContext page_context = pass_context(input, page_is_split, page_group, consumed_items, table_blocks);
  if (detectors.line_tables)
    run_ruling_rect_pass(page_context, input.text_items, input.page_rects, input.chart_regions, detectors.line_tables);
  if (whole && !table_blocks.contains(input.page))
    run_whole_page_alignment_pass(page_context, whole->items, input.chart_regions, input.multi_column_bounds,
                                  &whole_tables);
}

}  // namespace morvath::markdown
