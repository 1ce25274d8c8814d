#pragma once
// A map from 16-bit code to 16-bit CID kept as runs, so that a range entry
// costs the same whatever the span of codes it covers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace morvath {

class CodeToCid {
 public:
  // Sets one pair, replacing an earlier CID of the code.
  void set(std::uint16_t code, std::uint16_t cid) { set_range(code, code, cid); }
  // Codes first..last (nothing when first > last) get first_cid, first_cid + 1,
  // ..., the CID staying at 0xFFFF once it gets there.
  void set_range(std::uint16_t first, std::uint16_t last, std::uint16_t first_cid);
  // Every pair of `other` replaces the pair of the same code here.
  void set_all(const CodeToCid& other);

  std::optional<std::uint16_t> get(std::uint16_t code) const;
  // Number of codes mapped.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Ascending by code.
  void for_each(const std::function<void(std::uint16_t code, std::uint16_t cid)>& visit) const;

  bool operator==(const CodeToCid& other) const;

 private:
  // A run of codes [key, last]; the CID rises by `step` (0 or 1) per code.
  struct Run {
    std::uint16_t last = 0;
    std::uint16_t first_cid = 0;
    std::uint8_t step = 0;
  };
  void put(std::uint16_t first, Run run);
  static std::uint16_t cid_at(std::uint16_t first, const Run& run, std::uint16_t code) {
    return static_cast<std::uint16_t>(run.first_cid + run.step * static_cast<std::uint32_t>(code - first));
  }

  std::map<std::uint16_t, Run> runs_;
  std::size_t size_ = 0;
};

}  // namespace morvath
