#pragma once
// One worksheet substream of an Excel 97-2003 workbook: cell values through
// their number formats, hidden rows and columns, merged ranges, and
// form-control checkboxes from the drawing, OBJ and TXO records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "formats/sheets/cells/number_format.h"
#include "formats/sheets/grid/sheet_cells.h"
#include "formats/sheets/xls/biff_records.h"

namespace converter {

// What every sheet of one workbook reads through.
struct XlsGlobals {
  bool biff8 = true;
  bool date1904 = false;
  kolvex::TextDecoder* decoder = nullptr;
  std::vector<std::string> shared_strings;
  std::vector<SharedNumberFormat> xf_formats;
  std::uint64_t cell_text_bytes = 0;  // the workbook's stored-text total, checkbox labels included
  std::uint64_t sheet_bytes = 0;      // record bytes read by every sheet read so far
};

// The record bytes all sheet reads of one workbook may walk: a workbook may
// name one sheet substream any number of times, and each name reads it again.
inline constexpr std::uint64_t max_workbook_sheet_bytes = std::uint64_t{1} << 29;

// Reads from `offset` (the record after the sheet's BOF) to its EOF or the
// end of the stream. Only the record budget, the cell-text budget and the
// sheet-bytes budget fail.
Result<void> xls_read_sheet(XlsGlobals& globals, ByteView stream, std::size_t offset, std::uint64_t& counter,
                            SheetCells& cells);

struct DrawingAnchor {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  bool hidden = false;
};

// The anchor of the last shape in OfficeArt bytes, walked without recursion.
std::optional<DrawingAnchor> xls_drawing_anchor(ByteView bytes);

enum class CheckboxState : std::uint8_t { NotCheckbox, Checked, Unchecked };
CheckboxState xls_checkbox_state(ByteView obj_payload);

std::vector<std::uint8_t> xls_join_slices(const BiffSlices& slices);

}  // namespace converter
