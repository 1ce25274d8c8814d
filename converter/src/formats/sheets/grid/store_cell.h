#pragma once
// Storing value texts the way every workbook reader does: strings through
// the cell's number format, refused before an oversized text is built;
// shared strings borrowed when the format leaves them unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert_error.h"
#include "formats/sheets/cells/number_format.h"
#include "formats/sheets/grid/sheet_cells.h"

namespace converter {

Result<void> store_string_cell(SheetCells& cells, CellPos pos, const NumberFormat* format, std::string_view text,
                               std::uint64_t& text_bytes);

// `text` outlives the sheet's cells (a workbook's shared string).
Result<void> store_shared_string_cell(SheetCells& cells, CellPos pos, const NumberFormat* format,
                                      const std::string& text, std::uint64_t& text_bytes);

// The text of a cell error code; nothing for a code outside the table.
std::optional<std::string_view> sheet_error_text(std::uint8_t code);

}  // namespace converter
