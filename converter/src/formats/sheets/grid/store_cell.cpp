#include "formats/sheets/grid/store_cell.h"

#include "formats/sheets/cells/date_time.h"

namespace converter {

Result<void> store_string_cell(SheetCells& cells, CellPos pos, const NumberFormat* format, std::string_view text,
                               std::uint64_t& text_bytes) {
  TRY(check_cell_text_room(numformat_text_size(format, text.size()), text_bytes));
  return sheet_put_cell(cells, pos.row, pos.col, numformat_text(format, text), text_bytes);
}

Result<void> store_shared_string_cell(SheetCells& cells, CellPos pos, const NumberFormat* format,
                                      const std::string& text, std::uint64_t& text_bytes) {
  if (numformat_text_is_unchanged(format)) return sheet_put_shared_cell(cells, pos.row, pos.col, text, text_bytes);
  return store_string_cell(cells, pos, format, text, text_bytes);
}

std::optional<std::string_view> sheet_error_text(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return std::nullopt;
  }
}

}  // namespace converter
