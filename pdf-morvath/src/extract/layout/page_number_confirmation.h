#pragma once
// Page numbers that the line test rejected but the page sequence vouches
// for: a number beside a running title that repeats on many pages, the two
// numbers of a spread drawn on one page, and book pages that alternate the
// side of their numbers. These passes only ever confirm.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "extract/layout/running_items.h"
#include "extract/layout/running_lines.h"

namespace morvath {

// The horizontal extent of a page's non-blank items (NaN ignored).
struct PageExtent {
  float left = 0;
  float right = 0;
};
using PageExtents = std::unordered_map<std::uint32_t, PageExtent>;

enum class PageSide : std::uint8_t { Left, Right, Undecided };

PageExtents page_extents(const std::vector<TextItem>& items);

// Left or right quarter of the page's extent by the item's centre;
// Undecided without an extent, in the middle, or when the text is too
// narrow for its font size to tell.
PageSide page_side_of_item(std::size_t index, const PageExtents& extents, const std::vector<TextItem>& items);

// max(4, ⌈30% of total_pages⌉).
std::uint64_t min_running_pages(std::uint32_t total_pages);

// Running lines found on enough pages whose numbers follow the pages.
void confirm_running_sequences(const RunningLineTable& table, std::uint32_t total_pages, std::uint32_t value_limit,
                               RunningItemFlags& flags);

// A rejected number with the neighbouring number at the same height in the
// opposite quarter of its page.
void confirm_same_page_pairs(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                             const PageExtents& extents, RunningItemFlags& flags);

// A rejected number with the same numbering on the opposite side of an
// adjacent page and of a third page.
void confirm_alternating_sides(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                               const PageExtents& extents, std::uint32_t value_limit, RunningItemFlags& flags);

}  // namespace morvath
