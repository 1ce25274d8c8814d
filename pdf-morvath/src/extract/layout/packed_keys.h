#pragma once
// Sorting heavy records through light keys: one 64-bit word per record
// (two float coordinates packed under their total order) and the record's
// position, then the records permuted in place, with no second array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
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

// Puts records[i] in the order of its key, ties in position order.
// keys[i].at must be i on entry; the keys are spent.
template <class Record>
void sort_by_packed_keys(std::vector<PackedKey>& keys, std::vector<Record>& records) {
  if (keys.size() < 256) {
    std::sort(keys.begin(), keys.end(),
              [](const PackedKey& a, const PackedKey& b) { return a.key != b.key ? a.key < b.key : a.at < b.at; });
  } else {
    // Stable, and the keys come in position order: ties stay in it.
    std::vector<PackedKey> scratch;
    stable_radix_sort(std::span<PackedKey>(keys), scratch, [](const PackedKey& k) { return k.key; });
  }
  // Cycle by cycle; a placed key's position is spent.
  constexpr std::size_t placed = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].at == placed) continue;
    const Record first = records[i];
    std::size_t j = i;
    while (keys[j].at != i) {
      const std::size_t from = keys[j].at;
      records[j] = records[from];
      keys[j].at = placed;
      j = from;
    }
    records[j] = first;
    keys[j].at = placed;
  }
}

}  // namespace morvath
