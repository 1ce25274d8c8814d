#pragma once
// A composite font's map from codes to CIDs, read from an embedded Encoding
// CMap stream (here) or a predefined binary CMap (predefined_cmap.h).

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "fonts/code_to_cid.h"

namespace morvath {

struct CidCMap {
  CodeToCid code_to_cid;
  std::uint8_t code_width = 0;
  // Every code is its own CID (Identity-H/V); code_to_cid is then empty.
  bool identity = false;

  bool operator==(const CidCMap&) const = default;
};

// Most mappings one parse sets; the attempt to set one more ends it.
inline constexpr std::uint32_t max_cid_cmap_mappings = 65536;

// The decoded content of an Encoding CMap stream; none when no pair was read.
std::optional<CidCMap> parse_cid_cmap(kolvex::ByteView bytes);

}  // namespace morvath
