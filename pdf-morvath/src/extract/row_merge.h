#pragma once
// The second item clean-up pass: neighbouring pieces of a band become one
// item, with single spaces where the gap is wide enough. Letter-spaced
// capitals join into words, small capitals and ordinal suffixes join the
// word they continue, and a bullet takes the text after it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "extract/item_rows.h"
#include "extract/text_item.h"

namespace morvath {

// N continues the run of base B (right edge right, text so far run_text) as
// small capitals (55 % to 80 % of B's size, touching, all capitals), or as
// an ordinal suffix after a number.
bool is_small_caps_continuation(const TextItem& base, const TextItem& next, float right, std::string_view run_text);

struct LetterSpacing {
  std::size_t end = 0;  // band position of the last letter of the run
  float threshold = 0;  // gaps above it are word spaces; +inf: none
};

// Looks at the single characters that follow band position `start` (itself
// a single character) at gaps within half the size: evenly spaced capitals,
// digits or CJK text are one word, and a run with two kinds of gap gets
// spaces only at the wider ones. Nothing when the run is not letter-spaced.
std::optional<LetterSpacing> analyse_letter_spacing(const std::vector<TextItem>& items, const ItemRow& row,
                                                    std::size_t start);

// One item per run, bands in the given order. Each new item takes the run's
// first item's fields, the run's text, and the width up to the run's right
// edge. A run eight sizes long or more also ends before a word that starts
// where three or more
// bands of the page start an item after a gap of more than its size: a
// column or a text frame begins there. Near-linear in the items and their
// text.
std::vector<TextItem> merge_row_items(const std::vector<TextItem>& items, const std::vector<ItemRow>& rows);

}  // namespace morvath
