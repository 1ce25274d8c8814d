#pragma once
// Dates and times in fixed forms close to ISO 8601, and the text of text
// cells through their format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/sheets/cells/number_format.h"

namespace converter {

// The text of x through a date/time section; nothing where the General
// display stands instead.
std::optional<std::string> render_date_time(const DateTimeSection& section, double x, bool date1904);

// The text a string cell shows through its format (null: unchanged).
std::string numformat_text(const NumberFormat* format, std::string_view text);

}  // namespace converter

namespace converter {

// Whether numformat_text gives every text back unchanged.
bool numformat_text_is_unchanged(const NumberFormat* format);

// An upper bound of the bytes numformat_text gives for a text of that
// many bytes (saturating), so that callers can refuse before building it.
std::uint64_t numformat_text_size(const NumberFormat* format, std::uint64_t text_bytes);

}  // namespace converter
