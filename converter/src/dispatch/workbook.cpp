#include "dispatch/workbook.h"

#include "cfb/cfb_stream.h"
#include "dispatch/parse_document.h"

namespace converter {

ConvertError unreadable_workbook_error() { return malformed_error_no_part("not a readable workbook container"); }

Result<Document> parse_workbook(ByteView bytes) {
  if (has_cfb_signature(bytes)) {
    // An encrypted XLSX is stored in a compound file; any other compound
    // file is read as an Excel 97-2003 workbook.
    if (auto err = ole_in_ooxml_error(bytes); err && err->kind() == ConvertError::Kind::Encrypted) {
      return unexpected(std::move(*err));
    }
    return unexpected(reader_not_available("Excel 97-2003 (XLS)"));
  }
  return unexpected(unreadable_workbook_error());
}

}  // namespace converter
