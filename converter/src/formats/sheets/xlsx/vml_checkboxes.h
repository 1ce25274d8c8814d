#pragma once
// Form-control checkboxes of a worksheet, read from its legacy VML drawing
// parts and keyed by the cell they are anchored to.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "containers/package/package.h"
#include "convert_error.h"
#include "formats/sheets/grid/sheet_cells.h"
#include "formats/sheets/xlsx/part_parse_budget.h"

namespace converter {

using CheckboxMap = std::unordered_map<CellPos, std::vector<SheetCheckbox>, CellPosHash>;

// Read at each listing of the sheet, whose relationships `budget` charged
// with the listing; the drawings are charged for every listing before the
// first is parsed. Only ResourceLimit errors are returned.
Result<CheckboxMap> vml_checkboxes(Package& package, PartParseBudget& budget, std::string_view sheet_part);

}  // namespace converter
