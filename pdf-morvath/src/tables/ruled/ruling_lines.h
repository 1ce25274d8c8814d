#pragma once
// The vocabulary of the ruling-line tables: segments as horizontal and
// vertical rulings, collinear pieces joined, rules grouped by extent, the
// text rows between rules and a few counts over cell grids.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"
#include "tables/shared/cell_text.h"
#include "tables/shared/rect_positions.h"

namespace morvath::tables {

// pos: y of a horizontal (x of a vertical) ruling; start <= end along it.
struct RulingLine {
  float pos = 0;
  float start = 0;
  float end = 0;
  friend bool operator==(const RulingLine&, const RulingLine&) = default;
};

struct TextRow {
  float y = 0;
  // Ascending x.
  std::vector<ItemRef> items;
};

struct Rulings {
  std::vector<RulingLine> horizontal;
  std::vector<RulingLine> vertical;
};

// The page's text items that can sit in a table (not images, not blank),
// sorted by baseline so that a band of the page is found by bisection.
class PageTextIndex {
 public:
  PageTextIndex(std::span<const TextItem> items, std::uint32_t page);
  // Items with lo <= y <= hi, ascending y.
  std::span<const ItemRef> band(float lo, float hi) const;
  // The same band as positions into spans().
  std::pair<std::size_t, std::size_t> band_range(float lo, float hi) const;
  // Per entry, in band order: the baseline and the horizontal extent.
  struct Span {
    float y = 0;
    float left = 0;
    float right = 0;
  };
  std::span<const Span> spans() const { return spans_; }
  // Whether an item with a numbered table caption has lo < y < hi.
  bool caption_between(float lo, float hi) const;
  std::span<const TextItem> items() const { return items_; }
  std::uint32_t page() const { return page_; }

 private:
  std::span<const TextItem> items_;
  std::uint32_t page_;
  std::vector<ItemRef> by_y_;
  std::vector<Span> spans_;
  // Baselines of the caption items, ascending.
  std::vector<float> caption_ys_;
};

// Segments of the page of length >= 20 within 2 degrees of an axis.
Rulings classify_ruling_segments(std::span<const LineSegment> segments, std::uint32_t page);

// Pieces within 2 of a group's first pos and 6 of each other along the line
// joined; pos descending.
std::vector<RulingLine> merge_ruling_lines(std::span<const RulingLine> lines);

// Five or more rules at steps varying by less than 2%.
bool is_evenly_spaced(std::span<const RulingLine> lines);

// Groups of rules whose ends lie within 8 of the group's first rule, each
// pos descending, in order of opening.
std::vector<std::vector<RulingLine>> group_rulings_by_extent(std::span<const RulingLine> lines);

// Rows of text (top first) inside the rulings' box grown by 2 and 6.
std::vector<TextRow> group_items_into_rows(const PageTextIndex& index, std::span<const RulingLine> rulings);
std::vector<TextRow> group_items_into_rows(std::span<const TextItem> items, std::span<const RulingLine> rulings,
                                           std::uint32_t page);

// The nearest position, the earlier on ties.
std::optional<std::size_t> nearest_position_index(float value, std::span<const float> positions);

// Rulings with end - start >= fraction * span, or > when `strict`.
std::size_t count_rulings_longer_than(std::span<const RulingLine> rulings, float span, float fraction, bool strict);

std::size_t count_filled_rows(const CellRows& cells);
std::size_t count_filled_columns(const CellRows& cells, std::size_t first, std::size_t end);
std::size_t count_filled_cells_from(const CellRows& cells, std::size_t first_row);
std::size_t count_digit_cells(const CellRows& cells, std::size_t first_row);
std::vector<float> consecutive_gaps(std::span<const float> values);
std::vector<float> row_positions(std::span<const TextRow> rows);
void append_midpoints(std::vector<float>& out, std::span<const float> values);

// The text with surrounding white space removed, as a string.
std::string trimmed_text(const TextItem& item);

}  // namespace morvath::tables
