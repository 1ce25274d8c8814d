#pragma once
// BIFF strings: the Unicode strings of BIFF8 (which may change between 8-
// and 16-bit characters at each CONTINUE boundary), the code-page strings
// of earlier versions, and the text of a TXO record.

#include <optional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "formats/sheets/xls/biff_records.h"

namespace converter {

// A BIFF8 string at the cursor, left after it; `rich` reads and skips the
// formatting runs and phonetic block of shared strings. Nothing when the
// data ends inside the count, flags or characters.
std::optional<std::string> biff_read_chars(BiffCursor& cursor, bool eight_bit_count, bool rich);

// A string of the workbook's version: BIFF8 as above (no rich fields),
// else a byte count and bytes in the workbook's code page.
std::optional<std::string> biff_read_xl_string(BiffCursor& cursor, kolvex::TextDecoder& decoder, bool biff8,
                                               bool eight_bit_count);

// The text of a TXO record from its slice list; characters missing at the
// end are left out.
std::optional<std::string> biff_decode_string(const BiffSlices& slices);

}  // namespace converter
