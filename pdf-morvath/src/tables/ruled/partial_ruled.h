#pragma once
// Tables ruled in part: rules between the body rows, vertical rules between
// the columns inside the body, and an unruled header line just above.

#include <optional>
#include <span>

#include "extract/detected_table.h"
#include "tables/ruled/ruling_lines.h"

namespace morvath::tables {

// region: one run of equal-extent rules, pos descending; merged: all the
// page's merged horizontal rulings; v: its vertical rulings.
std::optional<DetectedTable> detect_partial_ruled_tables(std::span<const RulingLine> region, const PageTextIndex& index,
                                                         std::span<const RulingLine> merged,
                                                         std::span<const RulingLine> v);

}  // namespace morvath::tables
