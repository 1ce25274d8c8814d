#pragma once
// The Excel 97-2003 workbook reader (BIFF8, and BIFF5/7 with their code
// pages): one table per visible worksheet with content, each after a
// level-2 heading with the sheet's name when two or more sheets are visible.

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

// The bytes of a compound file holding a "Workbook" or "Book" stream.
Result<Document> read_xls(ByteView bytes);

}  // namespace converter
