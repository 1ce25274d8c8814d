#pragma once
// UTF-8 checks for the kit and the desktop application (on top of the
// converter's): text that reaches JSON or the user is valid UTF-8, with
// U+FFFD for anything else.

#include <cstddef>
#include <string>
#include <string_view>

namespace wexlid {

// Length of the well-formed UTF-8 sequence at the start of s, 0 when the
// first byte does not begin one (or s is empty).
std::size_t utf8_sequence_length(std::string_view s);

bool is_valid_utf8(std::string_view s);

// Copies s, replacing each maximal ill-formed subsequence with U+FFFD.
std::string sanitize_utf8(std::string_view s);

}  // namespace wexlid
