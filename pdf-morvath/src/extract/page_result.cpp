/*
 * Runs the page's item clean-up passes in order and packs the result; rects, segments and flags
 * pass through unchanged.
 */
#include "extract/page_result.h"

#include <utility>

#include "extract/item_rows.h"
#include "extract/row_merge.h"
#include "extract/script_digits.h"

namespace morvath {

std::vector<TextItem> clean_page_items(std::vector<TextItem> items) {
  if (items.empty()) return items;
  std::vector<TextItem> merged;
  {
    const std::vector<ItemRow> rows = order_item_rows(items);
    merged = merge_row_items(items, rows);
  }
  // The input items are released once merged, before the last pass runs.
  items = {};
  return attach_script_digits(std::move(merged));
}

PageContent finish_page_content(std::vector<TextItem> items, std::vector<PdfRect> rects,
                                std::vector<LineSegment> segments, PageFlags flags) {
  PageContent page;
  page.items = clean_page_items(std::move(items));
  page.rects = std::move(rects);
  page.segments = std::move(segments);
  page.font_check_failed = flags.font_check_failed;
  page.rotated = flags.rotated;
  page.has_invisible_text = flags.has_invisible_text;
  return page;
}

}  // namespace morvath
