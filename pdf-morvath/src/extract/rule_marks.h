#pragma once
// Underlines and strike-throughs. A page draws them as thin strokes or thin
// filled boxes, like table borders, form lines and dashed separators; these
// passes collect the page's horizontal rules, drop those that belong to
// tables, dashed rows or stacks of similar rules, and mark the text that a
// remaining rule underlines or strikes through.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "extract/page_content.h"
#include "extract/stroked_segment.h"
#include "extract/text_item.h"

namespace morvath {

struct HorizontalRule {
  float x0 = 0;  // x0 <= x1
  float x1 = 0;
  float y = 0;
};

// The page's rule candidates: thin, flat stroked segments first, then thin
// drawn boxes, each longer than 1 point.
std::vector<HorizontalRule> collect_rule_candidates(std::span<const StrokedSegment> stroked_segments,
                                                    std::span<const PdfRect> drawn_boxes, std::uint32_t page);

// "*", "-" or one bullet-like glyph alone, white space aside.
bool is_bullet_marker(std::string_view text);

// The page items (indices, item order) that are small digits right after a
// word of the row and under the rule: footnote or exponent markers struck
// with the word. The row is item indices sorted by x.
std::vector<std::size_t> find_superscript_digits(const std::vector<TextItem>& items,
                                                 const std::vector<std::size_t>& row, const HorizontalRule& rule);

// Visits of item-rule and box-rule pairs allowed per page. Far above what a
// real page needs; a page past it is a dense drawing, not marked-up text.
inline constexpr std::uint64_t rule_pass_work_limit = std::uint64_t{1} << 23;

// Sets is_underlined and is_strikethrough on the page's text items; nothing
// else changes, and flags are only ever set. Only entries of `page` are used.
// Runs after the box choice and rotation and before the item clean-up; the
// drawn boxes are the painted re boxes followed by the filled-path boxes.
// Work is near-linear in items, rules and boxes; a page that would need more
// than work_limit pair visits is left unmarked.
void mark_rule_decorations(std::vector<TextItem>& items, std::span<const StrokedSegment> stroked_segments,
                           std::span<const PdfRect> drawn_boxes, std::uint32_t page,
                           std::uint64_t work_limit = rule_pass_work_limit);

}  // namespace morvath
