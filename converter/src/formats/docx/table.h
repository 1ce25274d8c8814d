#pragma once
// WordprocessingML tables: grid spans, horizontal and vertical merges,
// empty grid positions and repeated header rows.

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert_error.h"
#include "formats/docx/context.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

struct DocxGridCell {
  const XmlNode* cell = nullptr;  // null for a w:gridBefore/w:gridAfter filler
  std::vector<const XmlNode*> merged_cells;
  std::uint32_t grid_span = 1;  // 1..1000
  std::uint32_t row_span = 1;
  bool continues_merge = false;
};

// No table block or one Table.
Result<std::vector<Block>> docx_table(const XmlNode& tbl, DocxContext& context);

// The table's rows in order, also those that content controls and
// custom-XML wrappers hold at table level (Word's repeating sections).
std::vector<const XmlNode*> docx_table_rows(const XmlNode& tbl);

// Appends the cells of a w:tr (or of a content control or custom-XML
// wrapper inside one) to the row.
void docx_collect_cells(const XmlNode& element, std::vector<DocxGridCell>& row);

// The decimal "val" of the element's first child of that name, 0..1000.
std::uint32_t docx_child_count(const XmlNode* element, std::string_view name);

}  // namespace converter
