#pragma once
// The XLSX and XLSM workbook reader: one table per visible worksheet with
// content, each after a level-2 heading with the sheet's name when the
// workbook lists two or more sheets.

#include <string>

#include "containers/package/package.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

Result<Document> read_xlsx(Package& package, const std::string& workbook_part);

// The bytes of sheet parts and their relationships one workbook may parse,
// repeats included, charged before the first is read: a sheet list may
// name one large part a million times.
inline constexpr std::uint64_t max_workbook_parsed_part_bytes = std::uint64_t{1} << 29;

}  // namespace converter
