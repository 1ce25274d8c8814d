#pragma once
// The per-run API secret.

#include <string>
#include <string_view>

namespace app {

// A fresh secret of 256 bits (64 hexadecimal digits).
std::string make_secret();

// Compares without stopping at the first difference.
bool secrets_equal(std::string_view a, std::string_view b);

}  // namespace app
