#pragma once
// Lets GoogleTest print ConvertError values in failure messages.

#include <ostream>

#include "convert_error.h"

namespace converter {
inline void PrintTo(const ConvertError& e, std::ostream* os) { *os << e.debug_string(); }
}  // namespace converter
