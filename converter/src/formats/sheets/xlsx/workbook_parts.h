#pragma once
// The workbook-wide parts of an XLSX package: shared strings and the cell
// formats of the styles part.

#include <string>
#include <string_view>
#include <vector>

#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "convert_error.h"
#include "formats/sheets/cells/number_format.h"

namespace converter {

// The part of that relationship type beside the workbook part, or the
// conventional name in the workbook's folder.
std::string workbook_related_part(const Relationships& relationships, std::string_view workbook_part,
                                  std::string_view rel_type, std::string_view file_name);

// The text of a shared-string item or inline string: its t, and the t of
// each run, in order; phonetic runs left out; nothing trimmed.
std::string xlsx_rich_text(std::span<const XmlNode> children);

// Shared strings in item order, cleaned. Only ResourceLimit errors.
Result<std::vector<std::string>> xlsx_read_shared_strings(Package& package, const std::string& part);

// One parsed format (or null) per cell format of cellXfs; each distinct id
// is parsed once and shared. Only ResourceLimit errors.
Result<std::vector<SharedNumberFormat>> xlsx_parse_styles(Package& package, const std::string& part);

}  // namespace converter
