#pragma once
// Workbook container choice: one format code covers Excel 97-2003 compound
// files and XLSX/XLSM/XLSB packages.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

Result<Document> read_spreadsheet(ByteView bytes);

// Malformed, no part: "not a readable workbook container".
ConvertError unreadable_workbook_error();

}  // namespace converter
