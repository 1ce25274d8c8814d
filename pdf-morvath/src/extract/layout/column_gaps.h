#pragma once
// Rows that run across two columns: a wide gap near the middle of the
// content with running text on both sides.

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

// The items of one row, x ascending, with the row's y.
struct LineGroup {
  std::vector<const TextItem*> items;
  float y = 0;
};

// Hands out the groups one by one; each call of find_line_column_gap
// resumes where the last one stopped.
struct LineGroupCursor {
  std::span<const LineGroup> groups;
  std::size_t next = 0;
};

struct ColumnGap {
  bool found = false;
  float x = 0;      // midpoint of the gap
  float width = 0;
};

// The next group with a qualifying gap in the middle half of [x0, x1]:
// (midpoint of its widest gap, the group's y); none when the groups run out.
std::optional<std::pair<float, float>> find_line_column_gap(LineGroupCursor& cursor, float x0, float x1);

// The gap between two adjacent items of `line`, when it is at least 8 wide,
// its midpoint lies in [lo, hi] and the row reads as text on both sides.
ColumnGap column_gap_between(const TextItem& left, const TextItem& right, float lo, float hi,
                             std::span<const TextItem* const> line);

// At least 10 letters, and 3 words or 10 CJK characters.
bool is_text_run(std::span<const TextItem* const> items);

}  // namespace morvath
