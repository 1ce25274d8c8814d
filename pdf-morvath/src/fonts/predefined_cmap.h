#pragma once
// CMaps named rather than embedded: a UCS2 CMap that a usecmap names, and a
// predefined code-to-CID CMap that a composite font's Encoding names, both
// read from the binary-CMap folder. A usecmap chain is followed without
// recursion and ends where it returns to a CMap already being loaded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "fonts/cid_cmap.h"
#include "fonts/unicode_cmap.h"

namespace morvath {

// Longest usecmap chain followed; the folder holds a bounded set of files,
// but a chain of distinct names should not read them all.
inline constexpr std::size_t max_usecmap_depth = 32;

// The UCS2 CMap `name` (which must end in "UCS2"), code width 2; none when
// it does not load or maps nothing. Files of at most `max_file_bytes`.
std::optional<UnicodeCMap> load_named_ucs2_cmap(std::string_view name, std::uint64_t max_file_bytes);

// One predefined CMap file's own pairs, code width and usecmap name; none
// when its data is empty or malformed.
struct PredefinedBcmap {
  CidCMap map;
  std::optional<std::string> usecmap;
};
std::optional<PredefinedBcmap> read_predefined_bcmap(kolvex::ByteView bytes);

// The predefined CMap `name` over the CMaps its usecmap chain names; none
// when its own file does not load or is malformed.
std::optional<CidCMap> load_predefined_cmap(std::string_view name, std::uint64_t max_file_bytes);

}  // namespace morvath
