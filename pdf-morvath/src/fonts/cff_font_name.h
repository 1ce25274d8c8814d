#pragma once
// The first font name of a bare CFF program (header, then the Name INDEX),
// read without anything else of the program.

#include <optional>
#include <string>

#include "base/bytes.h"

namespace morvath {

// None unless the major version is 1, the Name INDEX has at least one entry
// with an offset size of 1 to 4, and the first name's offsets are ordered
// and lie inside the program. The name's bytes as they stand.
std::optional<std::string> bare_cff_first_name(kolvex::ByteView program);

}  // namespace morvath
