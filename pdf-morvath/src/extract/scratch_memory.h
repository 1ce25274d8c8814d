#pragma once
// Working arrays of a large layout. On a page of a million items each
// pass builds arrays of tens of megabytes, and writing to memory fresh from
// the system costs more than the work done in it. So inside a
// `ScratchScope` a large block given back is kept and handed to the next
// large request it fits: the passes of one call reuse the same pages. Small blocks are plain new and delete. A scratch array
// is given back on the thread that made it.

#include <cstddef>
#include <new>
#include <vector>

namespace morvath {

// Keeps given-back large blocks for reuse until the outermost scope of the
// thread ends, which frees them.
class ScratchScope {
 public:
  ScratchScope();
  ~ScratchScope();
  ScratchScope(const ScratchScope&) = delete;
  ScratchScope& operator=(const ScratchScope&) = delete;
};

void* scratch_allocate(std::size_t bytes, std::size_t alignment);
void scratch_release(void* p, std::size_t bytes, std::size_t alignment) noexcept;

template <class T>
struct ScratchAllocator {
  using value_type = T;
  ScratchAllocator() = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(scratch_allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { scratch_release(p, n * sizeof(T), alignof(T)); }
  template <class U>
  bool operator==(const ScratchAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

}  // namespace morvath
