#pragma once
// Parsing of number-format codes into sections. An invalid code gives no
// format: its cells fall back to the General display or keep their text.

#include <optional>
#include <string_view>

#include "formats/sheets/cells/number_format.h"

namespace converter {

// One section's code, or nothing when it is invalid.
std::optional<FormatSection> numformat_parse_section(std::string_view code);

// A whole code: split into at most four sections, each parsed, then the
// checks across sections.
std::optional<NumberFormat> numformat_parse(std::string_view code);

}  // namespace converter
