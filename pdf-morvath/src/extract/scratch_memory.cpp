#include "extract/scratch_memory.h"

#include <algorithm>
#include <cstdint>

#include "base/fresh_memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLVEX_SCRATCH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KOLVEX_SCRATCH_ASAN 1
#endif
#ifdef KOLVEX_SCRATCH_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace morvath {
namespace {

// Smaller blocks come and go through the general allocator, which reuses
// them well enough.
constexpr std::size_t large_block = std::size_t{1} << 20;
// Large blocks are whole huge pages where the system has them: one fault
// per 2 MB instead of one per 4 KB.
constexpr std::size_t huge_page = std::size_t{2} << 20;
// Every block is aligned this far, so any block serves any request.
constexpr std::size_t block_alignment = 64;

struct Block {
  void* p;
  std::size_t bytes;
};

struct Cache {
  int depth = 0;
  std::vector<Block> kept;    // given back, reusable
  std::vector<Block> in_use;  // handed out from the cache or made large
};

thread_local Cache cache;

void poison(void* p, std::size_t bytes) {
#ifdef KOLVEX_SCRATCH_ASAN
  ASAN_POISON_MEMORY_REGION(p, bytes);
#else
  (void)p;
  (void)bytes;
#endif
}

void unpoison(void* p, std::size_t bytes) {
#ifdef KOLVEX_SCRATCH_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
  (void)p;
  (void)bytes;
#endif
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
#define KOLVEX_SCRATCH_HUGE_PAGES 1
#endif

// What a block made for `bytes` holds.
std::size_t block_size(std::size_t bytes) {
#ifdef KOLVEX_SCRATCH_HUGE_PAGES
  return (bytes + huge_page - 1) / huge_page * huge_page;
#else
  return bytes;
#endif
}

// A block of block_size(bytes), aligned to a huge page.
void* new_block(std::size_t bytes) {
#ifdef KOLVEX_SCRATCH_HUGE_PAGES
  const std::size_t size = block_size(bytes);
  void* mapped = mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) / huge_page * huge_page;
  // The unaligned ends go back; the tail is never empty, as the head is
  // less than a huge page.
  if (aligned > start) munmap(mapped, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + huge_page - aligned);
  void* p = reinterpret_cast<void*>(aligned);
  kolvex::advise_huge_pages(p, size);
  return p;
#else
  return ::operator new(bytes, std::align_val_t{block_alignment});
#endif
}

void free_block(const Block& b) noexcept {
  unpoison(b.p, b.bytes);
#ifdef KOLVEX_SCRATCH_HUGE_PAGES
  munmap(b.p, b.bytes);
#else
  ::operator delete(b.p, std::align_val_t{block_alignment});
#endif
}

}  // namespace

ScratchScope::ScratchScope() { ++cache.depth; }

ScratchScope::~ScratchScope() {
  if (--cache.depth > 0) return;
  for (const Block& b : cache.kept) free_block(b);
  cache.kept.clear();
  cache.kept.shrink_to_fit();
}

void* scratch_allocate(std::size_t bytes, std::size_t alignment) {
  if (bytes < large_block || alignment > block_alignment)
    return ::operator new(bytes, std::align_val_t{std::max(alignment, alignof(std::max_align_t))});
  // The smallest kept block that fits.
  auto best = cache.kept.end();
  for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it)
    if (it->bytes >= bytes && (best == cache.kept.end() || it->bytes < best->bytes)) best = it;
  if (cache.in_use.size() == cache.in_use.capacity()) cache.in_use.reserve(2 * cache.in_use.size() + 4);
  Block block;
  if (best != cache.kept.end()) {
    block = *best;
    cache.kept.erase(best);
    unpoison(block.p, block.bytes);
  } else {
    block = {new_block(bytes), block_size(bytes)};
  }
  cache.in_use.push_back(block);
  return block.p;
}

void scratch_release(void* p, std::size_t /*bytes*/, std::size_t alignment) noexcept {
  if (p == nullptr) return;
  const auto it =
      std::find_if(cache.in_use.begin(), cache.in_use.end(), [&](const Block& b) { return b.p == p; });
  if (it == cache.in_use.end()) {
    ::operator delete(p, std::align_val_t{std::max(alignment, alignof(std::max_align_t))});
    return;
  }
  const Block block = *it;
  cache.in_use.erase(it);
  if (cache.depth == 0) {
    free_block(block);
    return;
  }
  try {
    cache.kept.push_back(block);
  } catch (...) {
    free_block(block);
    return;
  }
  poison(block.p, block.bytes);
}

}  // namespace morvath
