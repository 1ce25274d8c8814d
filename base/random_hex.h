#pragma once
// Random bytes from the kernel's generator, written as hexadecimal.

#include <cstddef>
#include <string>

namespace kolvex {

// Random bytes as lower-case hexadecimal; bytes * 8 bits of entropy.
std::string random_hex(std::size_t bytes);

}  // namespace kolvex
