#pragma once
// One worksheet part's cells, hidden rows and columns and merged ranges.

#include <cstdint>
#include <string>
#include <vector>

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

// Fills the record from the worksheet element; fails only when the
// workbook's cell texts pass their limit.
Result<void> xlsx_read_worksheet(const XlsxCellContext& context, const XmlNode& worksheet, SheetCells& cells);

}  // namespace converter
