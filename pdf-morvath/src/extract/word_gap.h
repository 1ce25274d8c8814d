#pragma once
// Pages drawn letter by letter: the typical gap between words, in font
// sizes, and the spaces of words drawn with a space after every letter.

#include <cstdint>
#include <map>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

// No estimate.
inline constexpr float no_word_gap_ratio = 0.1f;

// The median gap of adjacent items (CJK pairs left out) × 1.55, clamped to
// 0.5..2.0; no_word_gap_ratio with fewer than 8 gaps or one under 0.4.
float estimate_word_gap_ratio(const std::vector<TextItem>& items);

// "W o r d" drawn with a space after each letter.
bool is_letter_spaced(const TextItem& item);

// Joins the letters of a mostly letter-spaced page and records the page's
// word gap in `ratios` when there is a usable one.
void remove_letter_spacing(std::vector<TextItem>& items, std::uint32_t page, std::map<std::uint32_t, float>& ratios);

}  // namespace morvath
