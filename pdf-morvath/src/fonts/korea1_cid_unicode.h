#pragma once
// The built-in CID-to-Unicode table of the Adobe-Korea1 character
// collection, used when no UCS2 file for it can be read.

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvath {

struct Korea1Row {
  std::uint16_t cid = 0;
  std::uint16_t code_point = 0;
};

inline constexpr std::size_t korea1_row_count = 17056;

// Ascending by CID; each CID and each code point at most once, all in the
// Basic Multilingual Plane, none a surrogate.
std::span<const Korea1Row> korea1_cid_unicode();

}  // namespace morvath
