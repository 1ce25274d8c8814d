#pragma once
// The per-run API secret and random bytes from the kernel's generator.

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Random bytes as lower-case hexadecimal; bytes * 8 bits of entropy.
std::string random_hex(std::size_t bytes);

// A fresh secret of 256 bits (64 hexadecimal digits).
std::string make_secret();

// Compares without stopping at the first difference.
bool secrets_equal(std::string_view a, std::string_view b);

}  // namespace app
