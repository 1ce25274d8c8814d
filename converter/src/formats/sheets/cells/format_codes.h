#pragma once
// Number-format ids to parsed formats: the workbook's own codes first, then
// the built-in table.

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/sheets/cells/number_format.h"

namespace converter {

// The built-in code of an id, nothing for ids without one.
std::optional<std::string_view> builtin_format_code(std::uint32_t id);

// The parsed format of an id; null means the General display.
SharedNumberFormat numformat_lookup(std::uint32_t id, const CustomFormats& custom_formats);

}  // namespace converter
