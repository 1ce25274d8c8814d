#pragma once
// Fresh buffers: the cost of their first touch, which on some machines
// exceeds the cost of filling them.

#include <cstddef>

namespace kolvex {

// For a freshly reserved buffer that is about to be filled whole: the pages
// populated in one request instead of one fault at a time (Linux 5.14 on;
// a hint elsewhere ignored).
void prepare_for_filling(void* data, std::size_t bytes);

}  // namespace kolvex
