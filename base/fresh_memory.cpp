#include "base/fresh_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kolvex {
namespace {

constexpr std::uintptr_t page = 4096;

// Asks madvise for the whole pages (at `alignment`) inside the buffer.
void advise_inner(void* data, std::size_t bytes, std::uintptr_t alignment, int advice) {
#if defined(__linux__)
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + alignment - 1) & ~(alignment - 1);
  const std::uintptr_t end = (start + bytes) & ~(alignment - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, advice);
#else
  (void)data;
  (void)bytes;
  (void)alignment;
  (void)advice;
#endif
}

}  // namespace

void prepare_for_filling(void* data, std::size_t bytes) {
  // MADV_POPULATE_WRITE; kernels before 5.14 refuse it. Small buffers mostly
  // reuse pages already touched.
  constexpr int populate_write = 23;
  if (bytes >= 16 * page) advise_inner(data, bytes, page, populate_write);
}

}  // namespace kolvex
