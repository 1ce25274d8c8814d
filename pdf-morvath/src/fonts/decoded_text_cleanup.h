#pragma once
// What a decoded string should not carry into Markdown: control characters,
// invisible format characters, typographic ligatures and spaces; Arabic text
// stored in presentation forms is also normalised and put in logical order.

#include <string>
#include <string_view>

namespace morvath {

std::string clean_decoded_text(std::string_view text);
// The same, handing `text` back without a copy when it is already clean.
std::string clean_decoded_text(std::string&& text);

}  // namespace morvath
