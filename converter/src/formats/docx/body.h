#pragma once
// Block containers of a Word document: the body, table cells, notes and
// text boxes.

#include <vector>

#include "convert_error.h"
#include "formats/docx/context.h"
#include "formats/docx/inline_builder.h"
#include "model/document.h"
#include "builders/block_style.h"
#include "builders/list_nesting.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The quote or code run and the list entries still open in one container.
struct DocxBlockWalkState {
  BlockStyleGrouper grouper;
  std::vector<PendingListItem> pending_items;
};

// One container to finished blocks: walks it, then closes the open style
// group and the pending list entries, in that order.
Result<std::vector<Block>> docx_body_to_blocks(const XmlNode& container, DocxContext& context);

// As docx_body_to_blocks for a container not needed afterwards: each child
// is freed once converted, so the blocks grow into the memory the tree
// gives back. The children are left empty.
Result<std::vector<Block>> docx_body_to_blocks_releasing(XmlNode& container, DocxContext& context);

// Appends the container's blocks; groups may still be open on return.
Result<void> docx_walk_blocks(const XmlNode& container, DocxContext& context, std::vector<Block>& out,
                              DocxBlockWalkState& state);

// Inline pieces as paragraphs, block pieces unchanged, in order.
std::vector<Block> docx_pieces_to_blocks(std::vector<ParagraphPiece> pieces);

}  // namespace converter
