#pragma once
// Process-wide allocator settings for a program that runs conversions.

namespace converter {

// Call once at program start, before any thread exists. A conversion
// allocates and frees many megabytes; by default the allocator hands pieces
// of that straight back to the system and takes fresh pages for the next
// conversion, and first touches of fresh pages can cost more than the
// conversion itself. These settings keep freed memory (up to a bound) for
// reuse and grow the heap in large steps; buffers of several megabytes
// still come from and go back to the system.
void keep_freed_memory_for_reuse();

}  // namespace converter
