#pragma once
// Table paragraphs collected into cells, cells into rows and rows into one
// grid table; tables nested in a cell become paragraphs of that cell.

#include <cstdint>
#include <memory>
#include <vector>

#include "builders/block_style.h"
#include "builders/list_nesting.h"
#include "convert_error.h"
#include "formats/doc/sprms.h"
#include "formats/doc/style_sheet.h"
#include "model/document.h"

namespace converter {

struct DocTableRow {
  std::vector<std::vector<Block>> cells;
  std::shared_ptr<const DocTableDef> table_def;
};

struct DocTableState {
  std::vector<DocTableRow> rows;
  std::vector<std::vector<Block>> row_cells;
  std::vector<Block> cell_blocks;
  BlockStyleGrouper cell_group;
};

// A paragraph that ends with a cell mark (0x07) or lies in a table.
void doc_table_paragraph_end(DocTableState& table, const DocStyleSheet& styles, std::uint32_t mark,
                             const DocParagraphProps& props, std::uint16_t istd, std::vector<Inline> inlines,
                             BlockStyleGrouper& body_group, std::vector<PendingListItem>& pending,
                             std::vector<Block>& blocks);

// Emits the table collected so far, if any.
Result<void> doc_build_table(DocTableState& table, std::vector<Block>& blocks);

}  // namespace converter
