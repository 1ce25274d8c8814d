#include "formats/odf/text_body.h"

#include <array>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/inlines.h"
#include "formats/odf/lists.h"
#include "formats/odf/odf_names.h"
#include "formats/odf/odf_xml.h"
#include "formats/odf/style_resolution.h"
#include "formats/odf/tables.h"
#include "shared/inline_utils.h"

namespace converter {
namespace {

constexpr std::array<std::string_view, 7> container_names = {
    "section", "table-of-content", "alphabetical-index", "illustration-index", "bibliography", "index-body",
    "index-title"};

void append_blocks(std::vector<Block>& out, std::vector<Block>&& more) {
  for (Block& block : more) out.emplace_back(std::move(block));
}

Result<void> paragraph_element(const XmlNode& element, OdfContext& context, std::vector<Block>& blocks,
                               BlockStyleGrouper& grouper) {
  TRY_ASSIGN(OdfParagraph para, odf_paragraph(element, context));
  BlockStyle kind = BlockStyle::None;
  if (auto style = odf_attr(element, odf_ns::text, "style-name")) kind = odf_paragraph_kind(context.styles, *style);
  push_styled_paragraph(grouper, kind, std::move(para.inlines), blocks);
  if (!para.blocks.empty()) {
    flush_block_style(grouper, blocks);
    append_blocks(blocks, std::move(para.blocks));
  }
  return {};
}

Result<void> heading_element(const XmlNode& element, OdfContext& context, std::vector<Block>& blocks) {
  const std::uint8_t level = odf_heading_level(element);
  TRY_ASSIGN(OdfParagraph para, odf_paragraph(element, context));
  if (inlines_blank(para.inlines)) {
    append_blocks(blocks, std::move(para.blocks));
    return {};
  }
  TRY_ASSIGN(const TextFlags style, odf_paragraph_style_flags(element, context.styles));
  // The heading style's own emphasis is the heading's look, not emphasis.
  clear_emphasis(para.inlines, style);
  Heading heading;
  heading.anchor = inlines_plain_text(para.inlines);
  heading.level = level;
  if (auto number = odf_heading_number(element, level, context)) {
    heading.content.reserve(para.inlines.size() + 1);
    heading.content.emplace_back(Text{std::move(*number)});
  }
  for (Inline& in : para.inlines) heading.content.emplace_back(std::move(in));
  blocks.emplace_back(std::move(heading));
  append_blocks(blocks, std::move(para.blocks));
  return {};
}

}  // namespace

std::uint8_t odf_heading_level(const XmlNode& heading) {
  const auto text = odf_attr(heading, odf_ns::text, "outline-level");
  if (!text) return 1;
  const auto value = odf_parse_unsigned(*text);
  return value && *value <= 255 ? static_cast<std::uint8_t>(*value) : 1;
}

Result<void> odf_text_element(const XmlNode& element, OdfContext& context, std::vector<Block>& blocks,
                              BlockStyleGrouper& grouper) {
  if (odf_in(element, odf_ns::text)) {
    if (element.name == "p") return paragraph_element(element, context, blocks, grouper);
    flush_block_style(grouper, blocks);
    if (element.name == "h") return heading_element(element, context, blocks);
    if (element.name == "list") {
      TRY_ASSIGN(std::vector<Block> list, odf_list(element, context, 0, nullptr, {}));
      append_blocks(blocks, std::move(list));
      return {};
    }
    for (std::string_view name : container_names) {
      if (element.name == name) {
        TRY_ASSIGN(std::vector<Block> inner, odf_text_blocks(element, context));
        append_blocks(blocks, std::move(inner));
        return {};
      }
    }
    return {};
  }
  if (odf_is(element, odf_ns::table, "table")) {
    flush_block_style(grouper, blocks);
    TRY_ASSIGN(std::vector<Block> table, odf_table(element, context));
    append_blocks(blocks, std::move(table));
  }
  return {};
}

}  // namespace converter
