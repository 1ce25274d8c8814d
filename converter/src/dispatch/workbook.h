#pragma once
// Workbook container choice: one format code covers Excel 97-2003 compound
// files and XLSX/XLSM/XLSB packages.

#include "convert.h"
#include "model/document.h"

namespace converter {

Result<Document> parse_workbook(ByteView bytes);

// Malformed, no part: "not a readable workbook container".
ConvertError unreadable_workbook_error();

}  // namespace converter
