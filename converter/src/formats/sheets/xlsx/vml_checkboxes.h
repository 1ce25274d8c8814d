#pragma once
// Form-control checkboxes of a worksheet, read from its legacy VML drawing
// parts and keyed by the cell they are anchored to.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "containers/package/package.h"
#include "convert_error.h"
#include "formats/sheets/grid/sheet_cells.h"

namespace converter {

using CheckboxMap = std::unordered_map<CellPos, std::vector<SheetCheckbox>, CellPosHash>;

// Called with each drawing part's path before it is parsed; an error stops
// the reading (the workbook's budget of parts parsed).
using PartParseCharge = std::function<Result<void>(std::string_view part)>;

// Only ResourceLimit errors (and those of the charge) are returned.
Result<CheckboxMap> vml_checkboxes(Package& package, std::string_view sheet_part, const PartParseCharge& charge);

}  // namespace converter
