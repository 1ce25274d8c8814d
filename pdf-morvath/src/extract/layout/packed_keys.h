#pragma once
// Sorting heavy records through light keys: one 64-bit word per record
// (two float coordinates packed under their total order) and the record's
// position, then the records permuted in place, with no second array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "extract/radix_sort.h"

namespace morvath {

// The total order of floats as unsigned keys.
inline std::uint32_t ordered_key(float v) {
  return static_cast<std::uint32_t>(kolvex::total_order_key(v)) ^ 0x80000000u;
}

struct PackedKey {
  std::uint64_t key;
  std::size_t at;  // the record's position before sorting
};

// Puts records[source(p)] at position p, the sources being a permutation,
// one cycle at a time in the records' own memory: each record moves once,
// into the hole its predecessor left. `source(p)` is a reference to p's
// source position, spent on the way. A walker a few steps ahead along the
// cycle prefetches the records, scattered in memory, before they are moved.
template <class Record, class Source>
void permute_to_sources(std::vector<Record>& records, Source source) {
  constexpr std::size_t done = std::numeric_limits<std::size_t>::max();
  constexpr int lead = 6;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (source(i) == i || source(i) == done) continue;
    std::size_t ahead = i;
    bool walking = true;
    auto step_ahead = [&] {
      if (!walking) return;
      ahead = source(ahead);
      if (ahead == i) {
        walking = false;
      } else {
        const char* at = reinterpret_cast<const char*>(&records[ahead]);
        for (std::size_t b = 0; b < sizeof(Record); b += 64) __builtin_prefetch(at + b);
      }
    };
    for (int s = 0; s < lead; ++s) step_ahead();
    Record held = std::move(records[i]);
    std::size_t p = i;
    while (source(p) != i) {
      const std::size_t q = source(p);
      step_ahead();
      records[p] = std::move(records[q]);
      source(p) = done;
      p = q;
    }
    records[p] = std::move(held);
    source(p) = done;
  }
}

// Sorts keys by key, ties in position order; keys[i].at must be i. Then
// keys[k].at is the record that goes k-th.
template <class Allocator>
void sort_packed_keys(std::vector<PackedKey, Allocator>& keys) {
  if (keys.size() < 256) {
    std::sort(keys.begin(), keys.end(),
              [](const PackedKey& a, const PackedKey& b) { return a.key != b.key ? a.key < b.key : a.at < b.at; });
  } else {
    // Stable, and the keys come in position order: ties stay in it.
    stable_radix_sort(keys, [](const PackedKey& k) { return k.key; });
  }
}

}  // namespace morvath
