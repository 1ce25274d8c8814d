#pragma once
// The first item clean-up pass: the page's items grouped into row bands by
// baseline, each band put in reading order, bands top to bottom per page.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <string_view>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

// One band: items whose baselines lie within 5 points of its first item's.
struct ItemRow {
  std::uint32_t page = 0;
  float y = 0;                      // the first item's baseline, never updated
  std::vector<std::size_t> items;  // indices into the page's items, band order
  bool keep_content_order = false;
};

// The width the item passes measure with: spaced-out text (a space in it and
// more than 0.85 of the size per character) counts 0.6 of the size per
// character at most. East Asian text is left as it is.
float clamp_spaced_item_width(const TextItem& item);

// A white-space character or "-" among the first 24 characters after the
// leading white space.
bool has_early_word_break(std::string_view text);

// Whether a band of three or more items keeps the order the content drew
// them in: tagged text of one size, compact, where a piece jumps back left
// to continue a word or a bulleted line.
bool row_keeps_content_order(const std::vector<TextItem>& items, const ItemRow& row);

// Bands the items (each item joins the first band, in creation order, of its
// page with a baseline less than 5 points away), orders each band right to
// left, in content order or left to right, and sorts the bands by page, then
// from the top. Near-linear in the number of items and their text.
std::vector<ItemRow> order_item_rows(const std::vector<TextItem>& items);

namespace passes {

// The banding rule on its own, shared with the script-digit pass: an item
// joins the first band, in creation order, of its page whose baseline is
// less than 5 points from its own. Bands of a page lie 5 or more apart, so
// only the nearest baselines are looked at.
class BandFinder {
 public:
  // The band for an item at (page, y), creating one when none is near.
  std::size_t band_for(std::uint32_t page, float y);
  std::size_t band_count() const { return count_; }

 private:
  std::size_t count_ = 0;
  // Finite baselines by page and total order, with their band's y and index.
  std::map<std::pair<std::uint32_t, std::int32_t>, std::pair<float, std::size_t>> bands_;
};

}  // namespace passes

}  // namespace morvath
