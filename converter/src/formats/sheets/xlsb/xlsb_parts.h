#pragma once
// The workbook-wide parts of an XLSB package: shared strings and the cell
// formats of the styles part.

#include <string>
#include <vector>

#include "base/bytes.h"
#include "convert_error.h"
#include "formats/sheets/cells/number_format.h"

namespace converter {

// Shared strings in order, cleaned; the first broken record fails.
Result<std::vector<std::string>> xlsb_read_shared_strings(ByteView part);

// One parsed format (or null) per cell format of the cell-format list;
// each distinct id is parsed once and shared.
Result<std::vector<SharedNumberFormat>> xlsb_read_styles(ByteView part);

}  // namespace converter
