#pragma once
// The Windows-1252 code page where it differs from Latin-1: the 27
// characters it puts at 0x80 to 0x9F.

#include <cstdint>
#include <optional>

namespace morvath {

// The character of a code from 0x80 to 0x9F, when the code page defines one
// there (0x81, 0x8D, 0x8F, 0x90 and 0x9D it leaves undefined).
std::optional<char32_t> windows_1252_c1(std::uint8_t code);

}  // namespace morvath
