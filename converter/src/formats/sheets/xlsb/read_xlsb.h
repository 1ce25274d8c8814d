#pragma once
// The XLSB workbook reader: BIFF12 record parts in an OPC package, read to
// the same tables as an XLSX workbook.

#include <string>

#include "containers/package/package.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

Result<Document> read_xlsb(Package& package, const std::string& workbook_part);

}  // namespace converter
