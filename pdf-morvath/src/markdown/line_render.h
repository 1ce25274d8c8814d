#pragma once
// One line as one string: its items' texts joined with a space where two
// items are separate words, optionally with inline emphasis markup.

#include <string>
#include <string_view>

#include "extract/text_item.h"
#include "extract/text_line.h"

namespace morvath::markdown {

// With every switch off the result is the line's plain text.
std::string render_line_inline(const TextLine& line, bool emit_bold, bool emit_italic, bool emit_underline_strike);

// Whether one space goes between `prev` and `cur`; `text_so_far` is what was
// written for the line before `cur`.
bool needs_space_between(const TextItem& prev, const TextItem& cur, std::string_view text_so_far, float gap_ratio);

// Font names of this prefix mark items that touch their neighbour word.
bool has_c0_c2_font_prefix(std::string_view font);

}  // namespace morvath::markdown
