#pragma once
// The characters of the Symbol font. Word documents set Greek letters and
// mathematical signs in that font either as plain ASCII codes or as the
// private-use codes U+F020..U+F0FF; both show the font's glyphs.

#include <string>
#include <string_view>

namespace converter {

// The Unicode character the Symbol font shows for a code 0x20..0xFF or
// U+F020..U+F0FF; any other code, and a code the font leaves empty, comes
// back unchanged.
char32_t symbol_font_char(char32_t code);

// The text with every character mapped by symbol_font_char.
std::string symbol_font_text(std::string_view text);

// True for the font name "Symbol" in any ASCII letter case.
bool is_symbol_font(std::string_view font_name);

}  // namespace converter
