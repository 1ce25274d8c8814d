#pragma once
// Columns of a text-aligned table as the x ranges its rows' text covers,
// split where no more than a stray row crosses: a centred or right-aligned
// column keeps its cells together where left edges alone would scatter them.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace morvath::tables {

// [left, right) of one text fragment and the row it sits in.
struct RowSpan {
  std::size_t row = 0;
  float left = 0;
  float right = 0;
};

using Zone = std::pair<float, float>;

// Left to right, the ranges crossed by more than `stray_rows` rows (each row
// counted once however many of its fragments cover a point). Spans that are
// not finite or not wider than zero are left out.
std::vector<Zone> column_zones(const std::vector<RowSpan>& spans, std::size_t stray_rows);

// The zone the range [left, right) overlaps most; one it touches nowhere
// goes to the nearest zone within `reach`, else none.
std::optional<std::size_t> zone_of(const std::vector<Zone>& zones, float left, float right, float reach);

}  // namespace morvath::tables
