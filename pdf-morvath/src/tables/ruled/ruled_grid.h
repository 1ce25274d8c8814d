#pragma once
// Tables in regions bounded by horizontal rules with few vertical rules:
// boxed lists, three-rule tables, two-column tables ruled under each row,
// columns read from the header row; and a label over a column of fill-in
// fields between three rules, read as one row of two cells.

#include <span>
#include <string_view>
#include <vector>

#include "extract/detected_table.h"
#include "extract/page_content.h"
#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {

struct RuledGrid {
  DetectedTable table;
  // The bounds of the region's rulings.
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
};

// The cell-text tests of a filled grid.
std::vector<std::string_view> body_cell_texts(const CellRows& cells);
std::vector<std::string_view> all_cell_texts(const CellRows& cells);
std::size_t count_prose_cells(std::span<const std::string_view> cells);
std::size_t count_long_cells(std::span<const std::string_view> cells);
bool has_very_long_cell(std::span<const std::string_view> cells);

// h and v: the page's raw rulings; segments: the detector's whole list.
// Top table first.
std::vector<RuledGrid> build_ruled_grid(const PageTextIndex& index, std::span<const RulingLine> h,
                                        std::span<const RulingLine> v, std::span<const LineSegment> segments);
// The same with the regions of h already cut (ruled_regions).
std::vector<RuledGrid> build_ruled_grid(const PageTextIndex& index, std::span<const std::vector<RulingLine>> regions,
                                        std::span<const RulingLine> v, std::span<const LineSegment> segments);

}  // namespace morvath::tables
