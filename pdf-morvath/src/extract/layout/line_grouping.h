#pragma once
// Items of a page into text lines: one pass in the given order, a new line
// at each change of baseline, and at a wide gap that plainly starts a
// neighbouring column's text.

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
  bool right_to_left() const { return rtl > 0 && rtl > ltr; }
};

// Every item ends up in exactly one line; lines come out in the order they
// were opened, each with `gap_ratio`.
std::vector<TextLine> group_items_into_lines(std::vector<TextItem> items, float gap_ratio);

// Reading order within one line: x ascending, or descending when
// right-to-left letters outnumber the others. Stable.
void sort_line_items(std::span<TextItem> items);

}  // namespace morvath
