#pragma once
// Right-to-left text comes out of a content stream in drawing order: the
// glyph drawn leftmost first. These put such text back in reading order,
// glyph by glyph, so that a ligature's or a mark's own text stays whole,
// and digits and Latin words inside the run keep their left-to-right order.

#include <string>
#include <string_view>
#include <vector>

namespace morvath::content {

// Right-to-left letters outnumber the other letters, and the text does not
// hold Arabic presentation forms (whose clean-up reorders them already).
bool reads_right_to_left(std::string_view text);

// `glyphs`: each glyph's text, in drawing order. The text in reading order.
std::string reading_order(const std::vector<std::string>& glyphs);

// The text's characters one by one, for when glyph boundaries are unknown.
std::vector<std::string> characters_of(std::string_view text);

}  // namespace morvath::content
