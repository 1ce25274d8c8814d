#pragma once
// Delimited text to a document holding one table.

#include <string_view>

#include "base/bytes.h"
#include "convert_error.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// Decodes the bytes, guesses the separator and reads every record into one
// table whose header row is inferred.
Result<Document> read_csv(ByteView bytes);
// The same with each cell charged to the budget as it is made, which alone
// can end the conversion (ResourceLimit max_output_bytes).
Result<Document> read_csv(ByteView bytes, OutputBudget& budget);

// What read_csv makes of the records of `text`, found without building the
// table: how many records it keeps (trailing blank ones are dropped) and
// how many header rows it infers.
struct CsvTableShape {
  std::size_t rows = 0;
  std::size_t header_rows = 0;
};
CsvTableShape csv_table_shape(std::string_view text, char separator);

// The separator among ",", ";", TAB and "|" that gives the most records of
// the most common field count within the first 20 records; "," when none
// gives two fields or more.
char choose_csv_delimiter(std::string_view text);

// One field as a 1x1 cell holding its text unchanged.
TableCell csv_field_to_cell(std::string field);

}  // namespace converter
