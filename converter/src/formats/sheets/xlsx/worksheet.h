#pragma once
// One worksheet part's cells, hidden rows and columns and merged ranges.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "containers/package/package.h"
#include "containers/xml/xml_node.h"
#include "convert_error.h"
#include "formats/sheets/cells/number_format.h"
#include "formats/sheets/grid/sheet_cells.h"

namespace converter {

// What every sheet of one workbook reads its cells through.
struct XlsxCellContext {
  bool date1904 = false;
  const std::vector<std::string>* shared_strings = nullptr;
  const std::vector<SharedNumberFormat>* xf_formats = nullptr;
  std::uint64_t* cell_text_bytes = nullptr;  // the workbook's stored-text total
};

// The record of the worksheet part's first top-level worksheet element,
// its rows read as the part is parsed; absent when the part is missing,
// unreadable or malformed or holds no worksheet. Only ResourceLimit errors.
Result<std::optional<SheetCells>> xlsx_read_worksheet_part(const XlsxCellContext& context, Package& package,
                                                           std::string_view part);

}  // namespace converter
