#pragma once
// The private-use reading of symbol fonts (Symbol, Wingdings, Zapf Dingbats),
// whose codes stand for glyphs rather than characters.

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace morvath {

// Each byte of 0x20 or above as U+F000 + byte, control bytes dropped. None
// when the BaseFont (subset prefix included, any case) names no symbol
// font, or when nothing is left.
std::optional<std::string> decode_symbol_font(kolvex::ByteView bytes, std::optional<std::string_view> base_font);

}  // namespace morvath
