#pragma once
// Items of a page into text lines: one pass in the given order, a new line
// at each change of baseline, and at a wide gap that plainly starts a
// neighbouring column's text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath {

// Right-to-left characters against the other letters, counted over the
// items' texts (Hangul, CJK, kana and full-width letters count for neither).
struct DirectionCounts {
  std::uint64_t rtl = 0;
  std::uint64_t ltr = 0;

  void add(const TextItem& item);
  DirectionCounts& operator+=(const DirectionCounts& o) {
    rtl += o.rtl;
    ltr += o.ltr;
    return *this;
  }
  bool right_to_left() const { return rtl > 0 && rtl > ltr; }
};

// Every item ends up in exactly one line; lines come out in the order they
// were opened, each with `gap_ratio`.
std::vector<TextLine> group_items_into_lines(std::vector<TextItem> items, float gap_ratio);

// The same over the items `picked` (indices into `items`, in the order to
// walk), which are moved out of `items` straight into their lines.
std::vector<TextLine> group_items_into_lines(std::vector<TextItem>& items, std::span<const std::size_t> picked,
                                             float gap_ratio);

// The lines' items, moved into one line in reading order (x ascending, or
// descending when right-to-left letters outnumber the others; stable); the
// line takes the first one's y, page and gap ratio.
TextLine join_lines(std::span<TextLine> lines);

}  // namespace morvath
