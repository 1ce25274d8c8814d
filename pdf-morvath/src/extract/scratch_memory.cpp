/*
 * Serves scratch memory per thread. Requests of at least a megabyte with alignment up to 64 reuse
 * the smallest kept block that fits, or get a new block, and are recorded as in use. On release, a
 * recorded block is moved to the kept list while a ScratchScope is open on the thread, and
 * poisoned under AddressSanitizer; otherwise it is freed. An unrecorded pointer goes to the plain
 * aligned delete. The outermost scope's end frees every kept block.
 */
#include "extract/scratch_memory.h"

#include <algorithm>
#include <cstdint>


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
// Every block is aligned this far, so any block serves any request.
constexpr std::size_t block_alignment = 64;

struct Block {
  void* p;
  std::size_t bytes;
};

struct Cache {
  // Number of ScratchScopes open on this thread; blocks are kept only while it is above zero.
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

void* new_block(std::size_t bytes) { return ::operator new(bytes, std::align_val_t{block_alignment}); }

void free_block(const Block& b) noexcept {
  unpoison(b.p, b.bytes);
  ::operator delete(b.p, std::align_val_t{block_alignment});
}

}  // namespace

ScratchScope::ScratchScope() { ++cache.depth; }

ScratchScope::~ScratchScope() {
  // Inner scopes return here and leave kept blocks for the passes still to run.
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
  // Reserving before a block leaves kept or is made means the push_back below cannot throw, so no
  // block is lost midway.
  if (cache.in_use.size() == cache.in_use.capacity()) cache.in_use.reserve(2 * cache.in_use.size() + 4);
  Block block;
  if (best != cache.kept.end()) {
    block = *best;
    cache.kept.erase(best);
    unpoison(block.p, block.bytes);
  } else {
    block = {new_block(bytes), bytes};
  }
  cache.in_use.push_back(block);
  return block.p;
}

// The size argument is ignored: the recorded Block holds the real size, which can exceed the
// request when a larger kept block was reused.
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
  // If kept cannot grow, the block is freed rather than leaked.
  try {
    cache.kept.push_back(block);
  } catch (...) {
    free_block(block);
    return;
  }
  poison(block.p, block.bytes);
}

}  // namespace morvath
