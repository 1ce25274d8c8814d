#include "formats/sheets/grid/sheet_cells.h"

#include <string>

#include "conversion_limits.h"

namespace converter {

Result<void> check_cell_text_room(std::uint64_t bytes, std::uint64_t text_bytes) {
  if (bytes > max_workbook_cell_text_bytes - std::min(text_bytes, max_workbook_cell_text_bytes)) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_total_bytes,
        "workbook cell texts exceed " + std::to_string(max_workbook_cell_text_bytes) + " bytes"));
  }
  return {};
}

Result<void> sheet_put_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, std::string text,
                            std::uint64_t& text_bytes) {
  if (text.empty()) return {};
  TRY(check_cell_text_room(text.size(), text_bytes));
  text_bytes += text.size();
  cells.cell_texts.insert_or_assign(CellPos{row, col}, CellText{std::move(text), nullptr});
  return {};
}

Result<void> sheet_put_shared_cell(SheetCells& cells, std::uint32_t row, std::uint32_t col, const std::string& text,
                                   std::uint64_t& text_bytes) {
  if (text.empty()) return {};
  TRY(check_cell_text_room(text.size(), text_bytes));
  text_bytes += text.size();
  cells.cell_texts.insert_or_assign(CellPos{row, col}, CellText{{}, &text});
  return {};
}

}  // namespace converter
