#pragma once
// Crafted pages for the layout and table passes, small in the tests and at
// full size in the benchmarks. Text is shown in F1 (Helvetica, every width
// 500).

#include <cstddef>
#include <string>

namespace morvath::testing {

// `count` filled square boxes `size` points wide, their corners on a lattice
// of 5-point steps 141 wide, and one line of text.
std::string big_boxes_pdf(std::size_t count, int size);

// Two regions of 6 x 6 stroked boxes (40 by 15 points) side by side, and
// over the first one string of the numbers 0 to `numbers` - 1 (mod 1000).
std::string box_field_numbers_pdf(std::size_t numbers);

// `pages` pages that share one compressed content stream: two columns of
// `lines` short lines ("left N", "right N"), 12 points apart, on a page tall
// enough to hold them.
std::string two_column_lines_pdf(std::size_t pages, std::size_t lines);

// A grid of `cells` x `cells` cells `width` points wide, ruled with filled
// boxes 0.2 points thick, with a digit in every cell, on a page `width`
// points wide.
std::string filled_rule_grid_pdf(int cells, int width);

}  // namespace morvath::testing
