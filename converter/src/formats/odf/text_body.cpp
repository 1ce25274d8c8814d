/*
 * Converts one child element of an OpenDocument text body into model blocks. odf_text_element
 * sorts the element by namespace and local name. Paragraphs go through the caller's
 * BlockStyleGrouper so neighbouring quote or code paragraphs can merge. The grouper is flushed
 * before any other text- or table-namespace element, so the pending run lands ahead of that
 * element's blocks. Containers re-enter odf_text_blocks_into; lists and tables go to their own
 * readers. Blocks that a paragraph or heading yields beside its inlines are appended right after
 * it.
 */
#include "formats/odf/text_body.h"

#include <array>
#include <memory>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/inlines.h"
#include "formats/odf/lists.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/style_resolution.h"
#include "formats/odf/tables.h"
#include "model/inlines.h"

// The walk re-enters here for every nested container; the steps on that
// path are kept out of line and small (see inlines.cpp).

namespace converter {
namespace {

// Local names in the text namespace whose children are walked as a nested body rather than read as
// one block.
constexpr std::array<std::string_view, 7> container_names = {
    "section", "table-of-content", "alphabetical-index", "illustration-index", "bibliography", "index-body",
    "index-title"};

[[gnu::noinline]] bool is_container(const std::string& name) {
  for (std::string_view candidate : container_names) {
    if (name == candidate) return true;
  }
  return false;
}

[[gnu::noinline]] void append_blocks(std::vector<Block>& out, std::vector<Block>& more) {
  for (Block& block : more) out.push_back(std::move(block));
}

// Hands the paragraph's inlines to the grouper under the block style its named style resolves to,
// or None when it has no style-name.
[[gnu::noinline]] void finish_paragraph(const XmlNode& element, OdfContext& context, OdfParagraph& para,
                                        std::vector<Block>& blocks, BlockStyleGrouper& grouper) {
  BlockStyle kind = BlockStyle::None;
  if (auto style = odf_attr(element, odf_ns::text, "style-name")) kind = odf_paragraph_kind(context.styles, *style);
  push_styled_paragraph(grouper, kind, std::move(para.inlines), blocks);
  // The pending run is flushed first so it is emitted before the paragraph's extra blocks;
  // otherwise those blocks would land ahead of the grouped paragraph.
  if (!para.blocks.empty()) {
    flush_block_style(grouper, blocks);
    append_blocks(blocks, para.blocks);
  }
}

[[gnu::noinline]] Result<void> paragraph_element(const XmlNode& element, OdfContext& context,
                                                 std::vector<Block>& blocks, BlockStyleGrouper& grouper) {
  OdfParagraph para;
  Result<void> read = odf_paragraph_into(element, context, para);
  if (!read) return read;
  finish_paragraph(element, context, para, blocks, grouper);
  return {};
}

[[gnu::noinline]] Result<void> finish_heading(const XmlNode& element, OdfContext& context, OdfParagraph& para,
                                              std::vector<Block>& blocks) {
  // A heading with only blank text makes no Heading block, but its extra blocks are still kept.
  if (inlines_blank(para.inlines)) {
    append_blocks(blocks, para.blocks);
    return {};
  }
  // A failure to resolve the paragraph style returns the error without appending anything.
  TRY_ASSIGN(const TextFlags style, odf_paragraph_style_flags(element, context.styles));
  // The heading style's own emphasis is the heading's look, not emphasis.
  clear_emphasis(para.inlines, style);
  const std::uint8_t level = odf_heading_level(element);
  Heading heading;
  // The anchor is taken before the number is prepended, so it holds only the heading's own text.
  heading.anchor = inlines_plain_text(para.inlines);
  heading.level = level;
  if (auto number = odf_heading_number(element, level, context)) {
    // The number text is charged to the budget by its size before it is stored; an exhausted
    // budget ends the heading with an error.
    TRY(context.budget.charge(number->size(), "heading numbers"));
    heading.content.reserve(para.inlines.size() + 1);
    heading.content.emplace_back(Text{std::move(*number)});
  }
  for (Inline& in : para.inlines) heading.content.push_back(std::move(in));
  blocks.emplace_back(std::move(heading));
  append_blocks(blocks, para.blocks);
  return {};
}

[[gnu::noinline]] Result<void> heading_element(const XmlNode& element, OdfContext& context,
                                               std::vector<Block>& blocks) {
  OdfParagraph para;
  Result<void> read = odf_paragraph_into(element, context, para);
  if (!read) return read;
  return finish_heading(element, context, para, blocks);
}

}  // namespace

// Gives 1 when the attribute is missing, is not a plain number, or exceeds 255. "+3" gives 3,
// "300" gives 1, and "0" stays 0.
std::uint8_t odf_heading_level(const XmlNode& heading) {
  const auto text = odf_attr(heading, odf_ns::text, "outline-level");
  if (!text) return 1;
  const auto value = odf_parse_unsigned(*text);
  return value && *value <= 255 ? static_cast<std::uint8_t>(*value) : 1;
}

namespace {

enum class ElementKind : std::uint8_t { Paragraph, Heading, List, Container, Table, OtherText, Other };

// Any unlisted text-namespace name becomes OtherText, which still ends a grouped run. Only
// elements outside the text namespace and other than table:table are Other.
[[gnu::noinline]] ElementKind element_kind(const XmlNode& element) {
  if (odf_in(element, odf_ns::text)) {
    if (element.name == "p") return ElementKind::Paragraph;
    if (element.name == "h") return ElementKind::Heading;
    if (element.name == "list") return ElementKind::List;
    if (is_container(element.name)) return ElementKind::Container;
    return ElementKind::OtherText;
  }
  if (odf_is(element, odf_ns::table, "table")) return ElementKind::Table;
  return ElementKind::Other;
}

}  // namespace

Result<void> odf_text_element(const XmlNode& element, OdfContext& context, std::vector<Block>& blocks,
                              BlockStyleGrouper& grouper) {
  const ElementKind kind = element_kind(element);
  // Paragraphs return before the flush below, so consecutive quote or code paragraphs stay in one
  // run.
  if (kind == ElementKind::Paragraph) return paragraph_element(element, context, blocks, grouper);
  // Every other element of the text or table namespace ends a quote or code run.
  if (kind == ElementKind::Other) return {};
  flush_block_style(grouper, blocks);
  switch (kind) {
    case ElementKind::Heading: return heading_element(element, context, blocks);
    case ElementKind::List: return odf_list_into(element, context, 0, nullptr, {}, blocks);
    // A container's own walk appends straight after what came before: the
    // run of this one was flushed above.
    case ElementKind::Container: return odf_text_blocks_into(element, context, blocks);
    case ElementKind::Table: return odf_table_into(element, context, blocks);
    // OtherText gives no blocks; its only effect is the flush above.
    default: return {};
  }
}

}  // namespace converter
