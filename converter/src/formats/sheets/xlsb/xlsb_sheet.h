#pragma once
// One XLSB worksheet part's records: cell values through their number
// formats, hidden rows and columns, merged ranges.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "convert_error.h"
#include "formats/sheets/cells/number_format.h"
#include "formats/sheets/grid/sheet_cells.h"

namespace converter {

struct XlsbCellContext {
  bool date1904 = false;
  const std::vector<std::string>* shared_strings = nullptr;
  const std::vector<SharedNumberFormat>* xf_formats = nullptr;
  std::uint64_t* cell_text_bytes = nullptr;  // the workbook's stored-text total
};

// Fills the record from the part; a broken record fails (Malformed), as do
// the record and cell-text budgets (ResourceLimit).
Result<void> xlsb_read_sheet(const XlsbCellContext& context, ByteView part, SheetCells& cells);

}  // namespace converter
