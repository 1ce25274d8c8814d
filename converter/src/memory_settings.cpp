#include "memory_settings.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace converter {

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Blocks under 4 MiB come from the heap; free memory at a heap's top is
  // returned once more than 16 MiB of it piles up.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
#if defined(__GLIBC__) && defined(M_TOP_PAD) && !defined(__SANITIZE_ADDRESS__)
  // The heap grows in large steps. Only touched pages take memory.
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace converter
