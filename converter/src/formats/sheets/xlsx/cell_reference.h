#pragma once
// The small value syntaxes of a workbook part: A1 cell references and the
// unsigned decimals of attributes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/sheets/grid/sheet_cells.h"

namespace converter {

// "A1" → (0, 0); letters then a row number, up to XFD1048576. No '$'.
std::optional<CellPos> parse_cell_reference(std::string_view text);

// Digits only after an optional '+', no white space, not above the type's
// largest value.
std::optional<std::uint32_t> read_u32_decimal(std::string_view text);
std::optional<std::uint64_t> read_u64_decimal(std::string_view text);

}  // namespace converter
