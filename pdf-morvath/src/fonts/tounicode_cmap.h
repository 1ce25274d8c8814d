#pragma once
// The forgiving reader of a font's ToUnicode CMap: it finds its sections by
// plain search, keeps every entry it can read and never fails.

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "fonts/unicode_cmap.h"

namespace morvath {

// The decoded content of a ToUnicode stream; none when nothing was mapped.
// A usecmap of a UCS2 CMap is read from the binary-CMap folder, files of at
// most `max_file_bytes`.
std::optional<UnicodeCMap> parse_tounicode_cmap(kolvex::ByteView bytes, std::uint64_t max_file_bytes);

}  // namespace morvath
