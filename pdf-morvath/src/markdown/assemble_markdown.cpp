#include "markdown/assemble_markdown.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "extract/layout/column_bounds.h"
#include "extract/layout/running_items.h"
#include "markdown/chart_regions.h"
#include "markdown/column_split.h"
#include "markdown/continued_tables.h"
#include "markdown/document_lines.h"
#include "markdown/font_size_stats.h"
#include "markdown/line_conversion.h"
#include "markdown/page_block.h"
#include "markdown/page_table_passes.h"
#include "markdown/repeated_furniture.h"

namespace morvath::markdown {
namespace {

constexpr std::string_view image_prefix = "[Image: ";

// The driver's document-level state between the page loop and the assembly.
struct DocumentState {
  std::vector<TextItem> text_items;
  std::vector<bool> running;
  std::vector<TextItem> image_items;
  PageRegionMap image_boxes_by_page;
  std::map<std::uint32_t, std::vector<std::size_t>> items_by_page;
  std::map<std::uint32_t, ColumnBounds> column_ranges_by_page;
  std::map<std::uint32_t, float> chart_split_by_page;
  std::map<std::uint32_t, BlockContext> chart_region_by_page;
  std::set<std::size_t> consumed_items;
  PageBlocks table_blocks;
};

void sort_by_kind(std::vector<TextItem> items, const MarkdownOptions& options, const MarkdownContext& context,
                  DocumentState& state) {
  const std::vector<bool>* flags = context.removal_flags ? &*context.removal_flags : nullptr;
  state.running.reserve(items.size());
  // The text stays in the caller's vector, compacted in place.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    TextItem& item = items[i];
    if (item.kind.is_text() || item.kind.is_form_field()) {
      state.running.push_back(flags && i < flags->size() && (*flags)[i]);
      if (kept != i) items[kept] = std::move(item);
      ++kept;
    } else if (item.kind.is_image()) {
      state.image_boxes_by_page[item.page].push_back(
          {item.x, item.y, item.x + item.width, item.y + item.height});
      if (options.emit_images) state.image_items.push_back(std::move(item));
    }
  }
  items.resize(kept);
  state.text_items = std::move(items);
}

template <class T>
std::map<std::uint32_t, std::vector<T>> bucket_by_page(const std::vector<T>& all) {
  std::map<std::uint32_t, std::vector<T>> out;
  for (const T& x : all) out[x.page].push_back(x);
  return out;
}

// Column geometry of one page: a chart standing beside two columns, or a
// box-grid split that the layout follows range by range.
ColumnBounds survey_page(std::uint32_t page, std::span<const TextItem> page_items, const std::vector<ChartRegion>& regions,
                 const std::vector<PdfRect>& page_rects, DocumentState& state) {
  // Only a page with exactly one chart can stand beside two columns.
  if (regions.size() == 1) {
    const std::vector<TextItem> non_chart = items_outside_chart_regions(page_items, regions);
    if (const std::optional<float> split = chart_beside_columns_split(regions, non_chart)) {
      state.chart_split_by_page[page] = *split;
      state.chart_region_by_page[page] = BlockContext{regions.front(), *split};
    }
  }
  ColumnBounds ranges = detect_column_split(page_items);
  if (ranges.size() == 2 && split_crosses_rect_groups(ranges, page_items, page_rects)) ranges.clear();
  // A split from the left edges only shapes the table passes; one of boxes
  // also shapes the layout.
  if (ranges.empty()) {
    ranges = detect_box_grid_split(page_items, page_rects);
    if (!ranges.empty()) state.column_ranges_by_page[page] = ranges;
  }
  return ranges;
}

float page_text_width(std::span<const TextItem> items) {
  float left = 0;
  float right = 0;
  bool any = false;
  for (const TextItem& item : items) {
    if (!any || item.x < left) left = item.x;
    if (!any || item.x + item.width > right) right = item.x + item.width;
    any = true;
  }
  return std::max(right - left, 1.0f);
}

// Where a page holds text no table took, beside its one table: above it,
// below it, or both (also text level with its rows, or a page with several
// tables). Running items are page furniture and count for neither side.
struct TableEdgeText {
  std::set<std::uint32_t> before;
  std::set<std::uint32_t> after;
};

TableEdgeText table_edge_text(const DocumentState& state) {
  TableEdgeText out;
  for (const auto& [page, indices] : state.items_by_page) {
    const auto blocks = state.table_blocks.find(page);
    if (blocks == state.table_blocks.end() || blocks->second.empty()) continue;
    const bool one_table = blocks->second.size() == 1;
    const float top = blocks->second.front().y;
    const float bottom = std::min(blocks->second.front().bottom, top);
    for (const std::size_t i : indices) {
      if (state.consumed_items.contains(i) || (i < state.running.size() && state.running[i])) continue;
      const float y = state.text_items[i].y;
      const bool above = one_table && y > top + 1.0f;
      const bool below = one_table && y < bottom - 1.0f;
      if (!below) out.before.insert(page);
      if (!above) out.after.insert(page);
    }
  }
  return out;
}

PageBlocks image_blocks(const DocumentState& state) {
  PageBlocks blocks;
  for (const TextItem& item : state.image_items) {
    std::string_view name = item.text;
    if (name.starts_with(image_prefix) && name.substr(image_prefix.size()).ends_with("]"))
      name = name.substr(image_prefix.size(), name.size() - image_prefix.size() - 1);
    PageBlock block;
    block.markdown = "![Image: " + std::string(name) + "](image)\n";
    if (const auto found = state.chart_region_by_page.find(item.page); found != state.chart_region_by_page.end())
      block.context = found->second;
    block.y = item.y;
    block.bottom = item.y;
    block.x = item.x;
    blocks[item.page].push_back(std::move(block));
  }
  return blocks;
}

// The role index only when at least half of the text is tagged.
const StructIndex* covered_struct_index(const std::optional<structure::McidRoleIndex>& index,
                                        const std::vector<TextItem>& text_items) {
  if (!index || text_items.empty()) return nullptr;
  std::size_t found = 0;
  for (const TextItem& item : text_items) {
    if (!item.mcid) continue;
    const auto page = index->find(item.page);
    if (page != index->end() && page->second.contains(*item.mcid)) ++found;
  }
  return static_cast<float>(found) / static_cast<float>(text_items.size()) >= 0.5f ? &*index : nullptr;
}

// Keeps the items, in order, whose flag is false; in place.
void keep_unflagged(std::vector<TextItem>& items, std::vector<bool>& flags) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (flags[i]) continue;
    if (kept != i) {
      items[kept] = std::move(items[i]);
      flags[kept] = flags[i];
    }
    ++kept;
  }
  items.resize(kept);
  flags.resize(kept);
}

// The text no table took and no running-item pass removed.
std::vector<TextItem> final_items(DocumentState& state, const MarkdownContext& context) {
  std::vector<TextItem> items = std::move(state.text_items);
  std::vector<bool> running = std::move(state.running);
  if (!state.consumed_items.empty()) {
    std::vector<bool> taken(items.size(), false);
    for (const std::size_t i : state.consumed_items)
      if (i < taken.size()) taken[i] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (taken[i]) continue;
      if (kept != i) items[kept] = std::move(items[i]);
      running[kept++] = running[i];
    }
    items.resize(kept);
    running.resize(kept);
  }
  if (!context.removal_flags) {
    running = mark_running_items(items, context.page_count);
    running.resize(items.size(), false);
  }
  keep_unflagged(items, running);
  return items;
}

}  // namespace

std::string assemble_pdf_markdown(std::vector<TextItem> items, const MarkdownOptions& options,
                                  const std::vector<PdfRect>& rects, const std::vector<LineSegment>& segments,
                                  const MarkdownContext& context, const ChartRegionFinder& find_chart_regions,
                                  const RuledTableDetectors& detectors) {
  if (items.empty()) return {};
  DocumentState state;
  sort_by_kind(std::move(items), options, context, state);

  const float measured_body_size = compute_font_size_stats(state.text_items).body_font_size;
  const float body_size = options.body_size_override.value_or(measured_body_size);

  for (std::size_t i = 0; i < state.text_items.size(); ++i) state.items_by_page[state.text_items[i].page].push_back(i);

  ChartRegions chart_regions;
  if (context.chart_regions) {
    chart_regions = *context.chart_regions;
  } else if (find_chart_regions) {
    std::map<std::uint32_t, std::vector<TextItem>> copies;
    for (const auto& [page, indices] : state.items_by_page)
      for (const std::size_t i : indices) copies[page].push_back(state.text_items[i]);
    chart_regions = find_chart_regions(copies, rects, segments);
  }

  const auto rects_by_page = bucket_by_page(rects);
  const auto segments_by_page = bucket_by_page(segments);
  const tables::StructTablePages struct_table_pages = tables::index_struct_table_pages(context.struct_tables);
  const std::vector<LineSegment> no_segments;
  const std::vector<ChartRegion> no_regions;
  const std::vector<PdfRect> no_rects;
  for (const auto& [page, indices] : state.items_by_page) {
    // A page whose items follow one another in the document is read in
    // place; others are gathered.
    std::vector<TextItem> gathered;
    std::span<const TextItem> page_items;
    if (indices.back() - indices.front() + 1 == indices.size()) {
      page_items = std::span<const TextItem>(state.text_items).subspan(indices.front(), indices.size());
    } else {
      gathered.reserve(indices.size());
      for (const std::size_t i : indices) gathered.push_back(state.text_items[i]);
      page_items = gathered;
    }
    const auto regions = chart_regions.find(page);
    const auto page_rects = rects_by_page.find(page);
    const std::vector<ChartRegion>& page_regions = regions == chart_regions.end() ? no_regions : regions->second;
    const std::vector<PdfRect>& rects_here = page_rects == rects_by_page.end() ? no_rects : page_rects->second;
    const ColumnBounds ranges = survey_page(page, page_items, page_regions, rects_here, state);

    const auto segments_here = segments_by_page.find(page);
    PageTableInput tables_input;
    tables_input.page = page;
    tables_input.page_items = page_items;
    tables_input.page_item_indices = indices;
    tables_input.text_items = state.text_items;
    tables_input.page_rects = rects_here;
    tables_input.page_segments = segments_here == segments_by_page.end() ? no_segments : segments_here->second;
    tables_input.column_ranges = ranges;
    tables_input.chart_regions = page_regions;
    tables_input.struct_tables = context.struct_tables;
    tables_input.struct_table_pages = &struct_table_pages;
    if (const auto found = state.chart_region_by_page.find(page); found != state.chart_region_by_page.end())
      tables_input.block_context = found->second;
    tables_input.chart_beside_columns = tables_input.block_context.has_value();
    tables_input.body_font_size = body_size;
    tables_input.page_text_width = page_text_width(page_items);
    // Only the whole-page pass of a split page (two ranges or more) reads it.
    tables_input.multi_column_bounds = ranges.size() >= 2 && page_regions.empty() &&
                                       detect_column_bounds(page_items, page, false).size() >= 2;
    run_page_table_passes(tables_input, detectors, state.consumed_items, state.table_blocks);
  }
  const TableEdgeText edge_text = table_edge_text(state);
  // The page index is done with; the assembly below holds the lines.
  std::map<std::uint32_t, std::vector<std::size_t>>().swap(state.items_by_page);
  join_continued_tables(state.table_blocks, edge_text.before, edge_text.after);

  // Document assembly.
  PageBlocks images = image_blocks(state);
  const StructIndex* struct_index = covered_struct_index(context.mcid_roles, state.text_items);
  std::set<std::uint32_t> table_pages;
  for (const auto& [page, blocks] : state.table_blocks)
    if (!blocks.empty()) table_pages.insert(page);
  std::vector<TextItem> kept = final_items(state, context);

  const DocumentLayoutInput layout{state.column_ranges_by_page, state.chart_split_by_page, chart_regions,
                                   context.word_gap_ratios,     table_pages,               state.image_boxes_by_page};
  std::vector<TextLine> lines = layout_document_lines(std::move(kept), layout);
  if (options.remove_headers_footers) lines = remove_repeated_headers_footers(std::move(lines), context.page_count);

  LineConversionInput input;
  input.lines = std::move(lines);
  input.table_blocks = std::move(state.table_blocks);
  input.image_blocks = std::move(images);
  input.chart_regions = std::move(chart_regions);
  for (const auto& entry : state.column_ranges_by_page) input.multi_column_pages.insert(entry.first);
  for (const auto& entry : state.chart_split_by_page) input.multi_column_pages.insert(entry.first);
  input.struct_index = struct_index;
  input.in_chart_region = [](const TextItem& item, const std::vector<ChartRegion>& regions) {
    return item_in_chart_region(item, regions);
  };
  return convert_lines_to_markdown(std::move(input), options);
}

}  // namespace morvath::markdown
