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

namespace converter {

using CheckboxMap = std::unordered_map<CellPos, std::vector<SheetCheckbox>, CellPosHash>;

// Only ResourceLimit errors are returned; the package charges every parse.
Result<CheckboxMap> vml_checkboxes(Package& package, std::string_view sheet_part);

}  // namespace converter
