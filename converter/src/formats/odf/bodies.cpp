#include "formats/odf/bodies.h"

#include <string>

#include "formats/odf/drawing.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/tables.h"
#include "formats/odf/text_body.h"
#include "builders/block_style.h"

namespace converter {

Result<void> odf_text_blocks_into(const XmlNode& container, OdfContext& context, std::vector<Block>& out) {
  BlockStyleGrouper grouper;
  for (const XmlNode& child : container.children) {
    if (!child.is_element()) continue;
    Result<void> step = odf_text_element(child, context, out, grouper);
    if (!step) return step;
  }
  flush_block_style(grouper, out);
  return {};
}

Result<std::vector<Block>> odf_text_blocks(const XmlNode& container, OdfContext& context) {
  std::vector<Block> blocks;
  TRY(odf_text_blocks_into(container, context, blocks));
  return blocks;
}

Result<std::vector<Block>> odf_spreadsheet_blocks(std::span<XmlNode> children, OdfContext& context) {
  std::vector<XmlNode*> sheets;
  for (XmlNode& child : children) {
    if (odf_is(child, odf_ns::table, "table")) sheets.push_back(&child);
  }
  std::vector<Block> blocks;
  for (XmlNode* sheet : sheets) {
    std::vector<Block> table;
    TRY(odf_sheet_into(*sheet, context, table));
    if (table.empty()) continue;
    if (sheets.size() >= 2) {
      Heading heading;
      heading.level = 2;
      heading.content.emplace_back(Text{std::string(odf_attr(*sheet, odf_ns::table, "name").value_or(""))});
      blocks.emplace_back(std::move(heading));
    }
    for (Block& block : table) blocks.emplace_back(std::move(block));
  }
  return blocks;
}

Result<std::vector<Block>> odf_presentation_blocks(std::span<const XmlNode> children, OdfContext& context) {
  std::vector<Block> blocks;
  for (const XmlNode& child : children) {
    if (!odf_is(child, odf_ns::draw, "page")) continue;
    OdfPageBlocks page;
    TRY(odf_draw_page(child, context, page));
    for (Block& block : page.title) blocks.emplace_back(std::move(block));
    for (Block& block : page.body) blocks.emplace_back(std::move(block));
    if (!page.notes.empty()) blocks.emplace_back(Quote{std::move(page.notes)});
  }
  return blocks;
}

}  // namespace converter
