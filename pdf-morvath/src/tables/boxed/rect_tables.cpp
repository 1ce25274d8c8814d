#include "tables/boxed/rect_tables.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "tables/boxed/band_lists.h"
#include "tables/boxed/bar_chart.h"
#include "tables/boxed/box_geometry.h"
#include "tables/boxed/box_grid.h"
#include "tables/boxed/cell_rect_tables.h"
#include "tables/boxed/rect_fallback.h"
#include "tables/shared/rect_positions.h"
#include "tables/boxed/rect_regions.h"
#include "tables/boxed/uniform_box_tables.h"

namespace morvath::tables {
namespace {

std::vector<NormRect> pick(std::span<const NormRect> boxes, std::span<const std::size_t> members) {
  std::vector<NormRect> out;
  out.reserve(members.size());
  for (const std::size_t i : members) out.push_back(boxes[i]);
  return out;
}

// A box nested in a larger box of about its own height (a cell inside a row
// band) goes; frames far taller than their contents remove nothing.
std::vector<NormRect> drop_nested(const std::vector<NormRect>& boxes) {
  std::vector<bool> nested(boxes.size(), false);
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    const NormRect& A = boxes[a];
    const float area = A.width * A.height;
    for (const NormRect& B : boxes) {
      if (B.x <= A.x + 2 && B.y <= A.y + 2 && box_right(B) >= box_right(A) - 2 && box_top(B) >= box_top(A) - 2 &&
          B.width * B.height > 1.2f * area && B.height < 4 * A.height && !(B.x < 5 && B.y < 5)) {
        nested[a] = true;
        break;
      }
    }
  }
  std::vector<NormRect> out;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!nested[i]) out.push_back(boxes[i]);
  return out;
}

std::optional<DetectedTable> first_builder_table(std::span<const TextItem> items, std::span<const NormRect> boxes,
                                                 std::uint32_t page) {
  if (auto t = table_from_cell_rects(items, boxes, page)) return t;
  if (auto t = table_from_uniform_boxes(items, boxes, page)) return t;
  return table_from_band_list(items, boxes, page);
}

// A group no builder read may be two tables side by side: split it at the
// widest gap of 15 points or more between its boxes' horizontal extents.
bool split_tables(std::span<const TextItem> items, const std::vector<NormRect>& boxes, std::uint32_t page,
                  std::vector<DetectedTable>& tables) {
  std::vector<std::pair<float, float>> extents;
  for (const NormRect& b : boxes) extents.emplace_back(b.x, box_right(b));
  std::stable_sort(extents.begin(), extents.end(),
                   [](const auto& a, const auto& b) { return kolvex::TotalLess{}(a.first, b.first); });
  std::vector<std::pair<float, float>> merged;
  for (const auto& e : extents) {
    if (!merged.empty() && e.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, e.second);
    else merged.push_back(e);
  }
  if (merged.size() < 2) return false;
  float largest = 0, split = 0;
  for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
    const float gap = merged[i + 1].first - merged[i].second;
    if (gap > largest) {
      largest = gap;
      split = (merged[i].second + merged[i + 1].first) * 0.5f;
    }
  }
  if (!(largest >= 15)) return false;
  std::vector<NormRect> left, right;
  for (const NormRect& b : boxes) (b.x + b.width * 0.5f < split ? left : right).push_back(b);
  if (left.size() <= 5 || right.size() <= 5) return false;
  bool found = false;
  for (const auto* part : {&left, &right}) {
    std::optional<DetectedTable> t = table_from_cell_rects(items, *part, page);
    if (!t) t = table_from_uniform_boxes(items, *part, page);
    if (t) {
      tables.push_back(std::move(*t));
      found = true;
    }
  }
  return found;
}

}  // namespace

std::vector<NormRect> drop_page_backgrounds(std::span<const NormRect> boxes) {
  float max_right = 0, max_top = 0;
  for (const NormRect& b : boxes) {
    max_right = std::fmax(max_right, box_right(b));
    max_top = std::fmax(max_top, box_top(b));
  }
  auto background = [&](const NormRect& b) {
    return b.x < 5 && b.y < 5 && b.width >= 0.9f * max_right && b.height >= 0.9f * max_top;
  };
  const auto count = static_cast<std::size_t>(std::count_if(boxes.begin(), boxes.end(), background));
  std::vector<NormRect> out;
  for (const NormRect& b : boxes)
    if (count < 8 || !background(b)) out.push_back(b);
  return out;
}

std::optional<DetectedTable> table_from_rect_group(std::span<const NormRect> boxes, std::span<const TextItem> items,
                                                   std::uint32_t page, std::span<const std::size_t> members) {
  const std::vector<NormRect> group = pick(boxes, members);
  if (is_bar_chart(items, group, page)) return std::nullopt;
  std::optional<DetectedTable> t = table_from_cell_rects(items, group, page);
  if (!t) t = table_from_rect_fallback(items, group, page);
  if (!t || t->row_positions.size() < 8) return std::nullopt;
  return t;
}

RectTableFindings detect_rect_tables(std::span<const TextItem> caller_items, std::span<const PdfRect> rects,
                                     std::uint32_t page) {
  std::vector<TextItem> items;
  std::vector<std::size_t> caller_index;
  for (std::size_t i = 0; i < caller_items.size(); ++i)
    if (!caller_items[i].kind.is_image()) {
      items.push_back(caller_items[i]);
      caller_index.push_back(i);
    }
  std::vector<NormRect> boxes;
  for (const PdfRect& r : rects)
    if (r.page == page && !(std::fabs(r.width) < 5) && !(std::fabs(r.height) < 5)) boxes.push_back(normalise_rect(r));

  if (boxes.size() > 5) {
    std::vector<float> widths;
    for (const NormRect& b : boxes) widths.push_back(b.width);
    const float median = median_value(std::move(widths));
    std::erase_if(boxes, [&](const NormRect& b) { return !(b.width <= 10 * median); });
    // Quadratic, so only on pages of ordinary size.
    if (!boxes.empty() && boxes.size() < 2000) boxes = drop_nested(boxes);
  }

  RectTableFindings out;
  std::vector<std::vector<NormRect>> leftovers;
  if (boxes.size() > 5) {
    std::vector<float> heights;
    for (const NormRect& b : boxes) heights.push_back(b.height);
    const float median_height = median_value(std::move(heights));
    // Bands that run from the page's left edge across all the page's boxes
    // are page or header backgrounds, not table drawings: grouped, they read
    // the page's prose as a table.
    float widest_right = 0;
    for (const NormRect& b : boxes) widest_right = std::fmax(widest_right, box_right(b));
    std::vector<std::size_t> unframed;
    std::vector<NormRect> grouped;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const NormRect& b = boxes[i];
      if (b.x < 5 && b.y < 5 && b.height > 20 * median_height) continue;
      if (b.x < 5 && b.width >= 0.9f * widest_right) continue;
      unframed.push_back(i);
      grouped.push_back(b);
    }
    const auto groups = cluster_rects(grouped, 6);
    std::vector<std::vector<NormRect>> non_chart;
    for (const auto& members : groups) {
      std::vector<NormRect> group;
      for (const std::size_t m : members) group.push_back(boxes[unframed[m]]);
      if (is_bar_chart(items, group, page)) {
        const std::vector<NormRect> kept = drop_page_backgrounds(group);
        if (kept.size() == group.size()) continue;
        std::optional<DetectedTable> best;
        for (const auto& sub : cluster_rects(kept, 6)) {
          std::optional<DetectedTable> t = table_from_rect_group(kept, items, page, sub);
          if (t && (!best || t->column_positions.size() * t->row_positions.size() >=
                                 best->column_positions.size() * best->row_positions.size()))
            best = std::move(t);
        }
        if (best) out.tables.push_back(std::move(*best));
        continue;
      }
      non_chart.push_back(group);
      if (auto t = first_builder_table(items, group, page)) {
        out.tables.push_back(std::move(*t));
        continue;
      }
      if (group.size() >= 12 && split_tables(items, group, page, out.tables)) continue;
      leftovers.push_back(std::move(group));
    }

    const bool wide_table = std::any_of(out.tables.begin(), out.tables.end(),
                                        [](const DetectedTable& t) { return t.column_positions.size() >= 4; });
    if (!wide_table)
      if (auto t = table_from_group_union(items, non_chart, page)) {
        out.tables.clear();
        out.tables.push_back(std::move(*t));
      }
    if (out.tables.empty()) {
      for (const auto& group : leftovers)
        if (group.size() >= 6)
          if (auto t = table_from_rect_fallback(items, group, page)) out.tables.push_back(std::move(*t));
      if (out.tables.empty() && groups.empty() && boxes.size() >= 15)
        if (auto t = table_from_uniform_boxes(items, boxes, page); t && t->row_positions.size() >= 10)
          out.tables.push_back(std::move(*t));
    }
  }

  if (out.tables.empty()) {
    out.regions = collect_rect_regions(items, boxes, leftovers);
    return out;
  }
  for (DetectedTable& t : out.tables)
    for (std::size_t& i : t.item_indices) i = caller_index[i];
  return out;
}

}  // namespace morvath::tables
