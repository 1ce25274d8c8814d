#pragma once
// The third item clean-up pass: small digit items right after a word become
// that word's superscript or subscript digits, a small index below it
// joins as it is.

#include <vector>

#include "extract/text_item.h"

namespace morvath {

// Bands the merged items again, sorts each band by x, and appends each small
// digit item (at most 4 digits, under 0.75 of the band's largest size) that
// touches a full-size word ending in a letter to that word: raised more than
// 0.1 of the word's size it becomes superscript digits, else subscript.
// A small index of up to six characters, the first a letter, set below the
// word's baseline joins it as it is. Digits that landed in a neighbouring
// line's band join the word of another band they touch, and a raised small
// number right before a word opens it as a footnote mark ("¹ Note").
// Returns the bands' items, bands in creation order. Fewer than two items
// pass through unchanged.
std::vector<TextItem> attach_script_digits(std::vector<TextItem> items);

}  // namespace morvath
