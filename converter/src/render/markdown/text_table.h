#pragma once
// A table of plain-text cells written straight from its rows, without a
// document model: a file of millions of cells costs the Markdown's size,
// not a record per cell.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert_error.h"
#include "model/output_budget.h"

namespace converter {

// Rows of plain-text cells that can be read twice: once to measure the
// table, once to write it.
class TextTableRows {
 public:
  virtual ~TextTableRows() = default;
  // Starts again at the first row.
  virtual void rewind() = 0;
  // The next row's cell texts, valid until the next call; false after the
  // last row.
  virtual bool next(std::vector<std::string_view>& cells) = 0;
};

// The Markdown of a document holding one table of these rows, every cell
// one paragraph of one plain text and the first `header_rows` rows the
// header: what render_markdown writes for that document, charged to the
// budget the same way. No rows give an empty text.
Result<std::string> render_text_table_markdown(TextTableRows& rows, std::size_t header_rows, OutputBudget& budget);

}  // namespace converter
