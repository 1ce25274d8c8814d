#pragma once
// A text frame beside the body on a page the column bounds keep whole (a
// paragraph or title runs across the full width above or below it): its
// lines must not be read across, interleaved with the body's.

#include <optional>
#include <span>

#include "extract/layout/figure_band.h"
#include "extract/text_item.h"

namespace morvath {

// The stretch where three or more rows start an item at one left edge after
// a gap wider than its size, those rows one block (at most three sizes
// apart), and where no item crosses that edge, widened
// over the body rows above and below it that stay left of the edge. Both
// sides read as running text: most items there have three words or more.
// Laid out by `layout_figure_band`: above, body, frame, below.
std::optional<FigureBand> find_frame_band(std::span<const TextItem> items);

}  // namespace morvath
