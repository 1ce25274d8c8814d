#include "extract/scratch_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace morvath {
namespace {

constexpr std::size_t large = std::size_t{1} << 18;  // of 8-byte values: 2 MB

// Inside a scope, a large block given back serves the next request it fits,
// with the value the new owner writes; small blocks and blocks too small
// for the request are not reused.
TEST(ScratchMemory, LargeBlocksAreReusedWithinAScope) {
  const ScratchScope scope;
  const std::uint64_t* first = nullptr;
  {
    ScratchVector<std::uint64_t> v(large, 7);
    first = v.data();
  }
  ScratchVector<std::uint64_t> smaller(large / 2, 3);
  EXPECT_EQ(smaller.data(), first);
  EXPECT_EQ(smaller.front(), 3u);
  EXPECT_EQ(smaller.back(), 3u);
  // The one kept block is taken: a second request gets memory of its own.
  ScratchVector<std::uint64_t> other(large, 5);
  EXPECT_NE(other.data(), first);
  std::iota(other.begin(), other.end(), 0);
  EXPECT_EQ(other[large - 1], large - 1);
  // A block smaller than the request is left alone.
  const std::uint64_t* small_block = smaller.data();
  smaller = {};
  ScratchVector<std::uint64_t> bigger(large * 2, 1);
  EXPECT_NE(bigger.data(), small_block);
}

// Blocks made in a scope and given back after it, and blocks made outside
// any scope, go straight back; nested scopes keep blocks until the
// outermost ends. (Run under the sanitizers, a leak or a double free here
// fails the build's tests.)
TEST(ScratchMemory, BlocksOutliveAndOutnumberScopes) {
  ScratchVector<std::uint64_t> escaped;
  {
    const ScratchScope outer;
    const std::uint64_t* kept = nullptr;
    {
      const ScratchScope inner;
      ScratchVector<std::uint64_t> v(large, 1);
      kept = v.data();
    }
    ScratchVector<std::uint64_t> again(large, 2);
    EXPECT_EQ(again.data(), kept);
    escaped = std::move(again);
    ScratchVector<std::uint64_t> grown;
    for (std::size_t i = 0; i < 3 * large; ++i) grown.push_back(i);
    EXPECT_EQ(grown[2 * large], 2 * large);
  }
  EXPECT_EQ(escaped.size(), large);
  EXPECT_EQ(escaped[large / 2], 2u);
  escaped = {};
  ScratchVector<std::uint64_t> outside(large, 4);
  EXPECT_EQ(outside.back(), 4u);
}

#if defined(__SANITIZE_ADDRESS__)
// A kept block stays out of bounds until it is handed out again, so the
// address checker still sees a read of released scratch memory.
TEST(ScratchMemoryDeathTest, KeptBlocksCannotBeRead) {
  const ScratchScope scope;
  const std::uint64_t* stale = nullptr;
  {
    ScratchVector<std::uint64_t> v(large, 7);
    stale = v.data();
  }
  EXPECT_DEATH({ [[maybe_unused]] volatile std::uint64_t x = stale[5]; }, "use-after-poison");
}
#endif

}  // namespace
}  // namespace morvath
