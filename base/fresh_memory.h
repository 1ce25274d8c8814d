#pragma once
// Fresh buffers: the cost of their first touch, which on some machines
// exceeds the cost of filling them.

#include <cstddef>

namespace kolvex {

// Asks for huge pages under the whole 2 MiB pages a buffer spans; a hint
// that systems without them ignore.
void advise_huge_pages(void* data, std::size_t bytes);

// For a freshly reserved buffer that is about to be filled whole: huge
// pages as above, and the pages populated in one request instead of one
// fault at a time (Linux 5.14 on; a hint elsewhere ignored).
void prepare_for_filling(void* data, std::size_t bytes);

}  // namespace kolvex
