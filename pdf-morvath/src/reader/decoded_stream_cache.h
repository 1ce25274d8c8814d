#pragma once
// Decoded stream data kept for the next request of the same stream: the
// page survey, the font pass and the extraction each read a page's content,
// its forms and its font programs, and inflating them again costs more than
// the rest of the reading. Bounded in total; once full, further streams are
// decoded each time they are asked for (a sequential walk keeps its first
// entries instead of thrashing).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "base/bytes.h"

namespace morvath::reader {

class DecodedStreamCache {
 public:
  static constexpr std::uint64_t default_budget = std::uint64_t{32} << 20;

  explicit DecodedStreamCache(std::uint64_t budget = default_budget) : budget_(budget) {}

  // The data kept for `key`, if any.
  const kolvex::Bytes* find(std::uint64_t key) const;
  // The same, shared: readers of a big font program need no copy of it.
  std::shared_ptr<const kolvex::Bytes> find_shared(std::uint64_t key) const;

  // Keeps a copy of `data` when it fits in what is left of the budget.
  void keep(std::uint64_t key, const kolvex::Bytes& data);
  // Keeps `data` itself on the same terms; whether it was kept.
  bool keep(std::uint64_t key, std::shared_ptr<const kolvex::Bytes> data);
  // Whether `size` bytes would be kept under a new key.
  bool has_room(std::uint64_t size) const { return size <= budget_ - held_; }

  std::uint64_t held_bytes() const { return held_; }

 private:
  std::uint64_t budget_;
  std::uint64_t held_ = 0;
  std::unordered_map<std::uint64_t, std::shared_ptr<const kolvex::Bytes>> entries_;
};

}  // namespace morvath::reader
