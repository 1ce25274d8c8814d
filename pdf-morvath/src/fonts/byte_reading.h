#pragma once
// Byte readings of last resort: Latin-1, with the Windows-1252 characters in
// the C1 range for fonts whose text is not TeX, math, symbols or the like.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "fonts/windows_1252.h"  // IWYU pragma: export

namespace morvath {

// Whether UTF-8 `text` holds the byte `lead` followed by a byte in
// [low, high]: a test for a block of code points sharing those two bytes.
bool has_utf8_lead_pair(std::string_view text, char lead, unsigned char low, unsigned char high);

// Each byte as the code point of equal value, in UTF-8.
std::string latin1_text(kolvex::ByteView bytes);

// With windows_c1 set, each U+0080-U+009F at a defined Windows-1252 position
// becomes that code page's character; otherwise the text is unchanged.
std::string apply_windows_c1(std::string_view text, bool windows_c1);
// The same, handing `text` back without a copy when nothing changes.
std::string apply_windows_c1(std::string&& text, bool windows_c1);

}  // namespace morvath
