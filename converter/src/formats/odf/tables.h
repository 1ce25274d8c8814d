#pragma once
// Tables of text documents, sheets of spreadsheets and tables on pages:
// repeats expanded only where content follows, within two budgets.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "builders/table_builder.h"
#include "containers/xml/xml_node.h"

namespace converter {

// One per table element: nested tables and other sheets start afresh.
struct OdfTableState {
  TableBuilder builder;
  std::unordered_map<std::string, std::vector<Inline>> checkboxes;  // by control id
  std::uint64_t repeat_cells = 0;        // positions made by repeats and deferred rows and cells
  std::uint64_t repeat_text_bytes = 0;   // cell text duplicated by repeats
  std::uint64_t pending_empty_rows = 0;  // empty rows not placed yet
  std::uint64_t header_rows = 0;         // declared by table:table-header-rows; 0 for none
  std::uint64_t row_count = 0;           // rows placed
};

// Nothing, or one Table. ResourceLimit max_expansion or
// max_expansion_text_bytes when repeats would pass the budgets.
Result<std::vector<Block>> odf_table(const XmlNode& table, OdfContext& context);
// The same, appending the table (if any) to `out`.
Result<void> odf_table_into(const XmlNode& table, OdfContext& context, std::vector<Block>& out);

// As odf_table_into, for a sheet the caller owns and needs no more: each
// row's elements are freed once its cells are read, so that the tree of a
// large sheet shrinks while its table grows.
Result<void> odf_sheet_into(XmlNode& table, OdfContext& context, std::vector<Block>& out);

// The row-bearing children of a table (top) or of a row group.
Result<void> odf_table_rows(const XmlNode& node, OdfContext& context, OdfTableState& state, bool top);

// One table:table-row standing for `row_repeat` rows.
Result<void> odf_table_cells(const XmlNode& row, OdfContext& context, OdfTableState& state,
                             std::uint64_t row_repeat);

// The checkbox controls declared in the table's office:forms, by id.
std::unordered_map<std::string, std::vector<Inline>> odf_table_checkboxes(const XmlNode& table);

}  // namespace converter
