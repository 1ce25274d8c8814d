#pragma once
// Delimited text to a document holding one table.

#include <string_view>

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

// Decodes the bytes, guesses the separator and reads every record into one
// table whose header row is inferred. Fails only when the file holds more
// than max_grid_slots cells.
Result<Document> read_csv(ByteView bytes);

// The separator among ",", ";", TAB and "|" that gives the most records of
// the most common field count within the first 20 records; "," when none
// gives two fields or more.
char choose_csv_delimiter(std::string_view text);

// One field as a 1x1 cell holding its text unchanged.
TableCell csv_field_to_cell(std::string field);

}  // namespace converter
