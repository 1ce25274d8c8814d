#pragma once
// Item sets for the layout's tests and benchmarks: pages of prose in two
// columns, and crafted pages of very many items or picture boxes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "extract/region_box.h"
#include "extract/text_item.h"

namespace morvath::testing {

// `pages` pages, each with a title and two columns of `rows` lines of a few
// words per item.
std::vector<TextItem> prose_pages(std::uint32_t pages, int rows);

// `count` items on page 1 scattered by a fixed generator, a few with NaN or
// infinite coordinates.
std::vector<TextItem> scattered_items(std::size_t count);

// `count` lines on page 1, each on a baseline of its own, in two columns
// of prose with a page number below.
std::vector<TextItem> stacked_lines(std::size_t count);

// `count` items of prose on one baseline of page 1, far apart, so that each
// opens a line of its own; page numbers of further pages share the baseline.
std::vector<TextItem> one_baseline_lines(std::size_t count);

// `count` picture boxes on page 1 in two columns, many of them equal.
std::vector<RegionBox> crafted_image_boxes(std::size_t count);

}  // namespace morvath::testing
