#pragma once
// Large sorts of records on unsigned integer keys in linear time: a stable
// radix sort, least significant byte first. Stability is what the passes
// rely on: records that come in position order leave with equal keys still
// in position order, as a comparison sort on (key, position) would put them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "extract/scratch_memory.h"

namespace morvath {

// Sorts v by key(record), a 64-bit unsigned value, keeping the order of
// records with equal keys. Bytes that are the same in every key cost no
// pass. `scratch` is working space, kept by the caller for reuse.
template <class Record, class Scratch, class Key>
void stable_radix_sort(std::span<Record> v, Scratch& scratch, Key key) {
  const std::size_t n = v.size();
  if (n < 2) return;
  // One reading counts every byte and finds an input already in order.
  std::array<std::array<std::size_t, 256>, 8> counts{};
  bool sorted = true;
  std::uint64_t previous = 0;
  for (const Record& r : v) {
    const std::uint64_t k = key(r);
    sorted = sorted && previous <= k;
    previous = k;
    for (std::size_t b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 0xFF];
  }
  if (sorted) return;
  // Filled by copying, which costs no more than clearing it would.
  if (scratch.size() < n) scratch.assign(v.begin(), v.end());
  std::span<Record> from = v;
  std::span<Record> to(scratch.data(), n);
  for (std::size_t b = 0; b < 8; ++b) {
    std::array<std::size_t, 256>& at = counts[b];
    if (std::find(at.begin(), at.end(), n) != at.end()) continue;
    std::size_t sum = 0;
    for (std::size_t& c : at) sum += std::exchange(c, sum);
    const unsigned shift = 8 * static_cast<unsigned>(b);
    for (const Record& r : from) to[at[(static_cast<std::uint64_t>(key(r)) >> shift) & 0xFF]++] = r;
    std::swap(from, to);
  }
  if (from.data() != v.data()) std::copy(from.begin(), from.end(), v.begin());
}

// The same for a sort done once, with working space of its own.
template <class Record, class Allocator, class Key>
void stable_radix_sort(std::vector<Record, Allocator>& v, Key key) {
  ScratchVector<Record> scratch;
  stable_radix_sort(std::span<Record>(v), scratch, key);
}

}  // namespace morvath
