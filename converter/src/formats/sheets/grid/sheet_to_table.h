#pragma once
// A worksheet's cells to at most one table: the used extent of visible
// content, hidden rows and columns removed, merged ranges as spans,
// checkboxes in their cells.

#include <cstdint>
#include <optional>
#include <string>

#include "convert_error.h"
#include "formats/sheets/grid/sheet_cells.h"
#include "model/document.h"

namespace converter {

// Nothing when the sheet shows no content. `grid_slots` is the workbook's
// running count of table positions (all its sheets); past max_grid_slots
// the result is ResourceLimit max_grid_slots. The record is consumed.
Result<std::optional<Table>> sheet_to_table(SheetCells cells, std::uint64_t& grid_slots);

// Adds positions to the workbook's running count: ResourceLimit
// max_grid_slots past the limit.
Result<void> charge_grid_slots(std::uint64_t slots, std::uint64_t& grid_slots);

// Appends a sheet's table, under a level-2 heading of its name when the
// workbook shows more than one sheet.
void append_sheet_table(Document& doc, const std::string& name, Table table, bool with_heading);

}  // namespace converter
