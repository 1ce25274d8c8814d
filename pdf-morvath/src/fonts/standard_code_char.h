#pragma once
// The character a code of a standard font stands for when the font is
// measured with the built-in widths: the font's Differences first, then the
// built-in encoding of Symbol or ZapfDingbats, then Windows-1252 (Latin-1
// outside 0x80 to 0x9F). A named Encoding does not take part.

#include <cstdint>

#include "fonts/code_table.h"
#include "fonts/standard_fonts.h"

namespace morvath {

// `differences` may be null. Soft hyphen and no-break space come out as
// hyphen and space, the glyphs the width tables have.
char32_t standard_code_char(std::uint8_t code, const CodeTable* differences, StandardFont standard_font);

// The built-in encodings of Symbol and ZapfDingbats.
std::optional<char32_t> symbol_encoding_char(std::uint8_t code);
std::optional<char32_t> zapf_dingbats_encoding_char(std::uint8_t code);

}  // namespace morvath
