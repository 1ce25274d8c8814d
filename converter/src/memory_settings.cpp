#include "memory_settings.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include "base/fresh_memory.h"

namespace converter {

// Held for the life of the process (an unused allocation could be elided).
void* unused_heap_head = nullptr;

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Blocks under 4 MiB come from the heap; free memory at a heap's top is
  // returned once more than 16 MiB of it piles up.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
#if defined(__GLIBC__) && defined(M_TOP_PAD) && !defined(__SANITIZE_ADDRESS__)
  // The heap grows in large steps, and the first, made now, lies on huge
  // pages: a conversion's working memory then costs one fault per 2 MiB
  // instead of one per 4 KiB. Only touched pages take memory.
  mallopt(M_TOP_PAD, 64 << 20);
  const auto brk_before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A block larger than the free top moves the break; it starts where the
  // next block will.
  constexpr std::uintptr_t grow = 512 << 10;
  void* const grown = std::malloc(grow);
  const auto start = reinterpret_cast<std::uintptr_t>(grown);
  std::free(grown);
  const auto brk_after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  // Huge pages from the first 2 MiB boundary past what the allocator has
  // written to (a touched 2 MiB range keeps small pages).
  const std::uintptr_t first = (start + grow + 8192 + huge_page - 1) & ~(huge_page - 1);
  // Only for a heap the break just moved, with its top below the break.
  if (brk_before == static_cast<std::uintptr_t>(-1) || brk_after <= brk_before || start >= brk_after ||
      brk_after - start > (80 << 20) || first + huge_page > brk_after)
    return;
  kolvex::advise_huge_pages(reinterpret_cast<void*>(first), brk_after - first);
  // The stretch below it stays unused, so that the next blocks start on a
  // huge page; untouched, it takes no memory.
  unused_heap_head = std::malloc(first - start - 256);
#endif
}

}  // namespace converter
