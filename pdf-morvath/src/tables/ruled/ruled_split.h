#pragma once
// A group of equal-extent rules cut into the runs that belong to one table:
// at a line naming a table by number, and at a tall empty stretch.

#include <string_view>
#include <vector>

#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {

using RuledRegion = std::vector<RulingLine>;

// "Table 3: ..." and the like: a numbered table caption.
bool is_table_caption(std::string_view text);

// Rulings pos descending; the regions concatenated give them back.
std::vector<RuledRegion> split_ruled_region(std::span<const RulingLine> rulings, const PageTextIndex& index);
std::vector<RuledRegion> split_ruled_region(std::span<const RulingLine> rulings, std::span<const TextItem> items,
                                            std::uint32_t page);

// Two boxed tables stacked with a blank line between them: the band from
// rule a down to rule b holds no text, and vertical rules of `v` stop at
// both rules without crossing the band.
bool between_boxes(const RulingLine& a, const RulingLine& b, const PageTextIndex& index,
                   std::span<const RulingLine> v);
// The verticals worth that test against `rules` horizontal rules: none on a
// page of so many rules that testing every pair would not pay.
std::span<const RulingLine> box_verticals(std::size_t rules, std::span<const RulingLine> v);

// Every group of the merged rulings by extent, cut into regions, in order;
// a region is cut again where the boxes of two tables drawn with vertical
// rules `v` meet across an empty band.
std::vector<RuledRegion> ruled_regions(std::span<const RulingLine> merged, const PageTextIndex& index,
                                       std::span<const RulingLine> v);

}  // namespace morvath::tables
