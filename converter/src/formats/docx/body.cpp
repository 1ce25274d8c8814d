/*
 * Turns the children of a Word block container into model blocks. A walker sorts each child:
 * paragraphs, tables and math go to their converters, while content controls, custom-XML wrappers
 * and the chosen alternate branch are walked in place through DocxChildWalk. Paragraphs are placed
 * by their kind against one DocxBlockWalkState, which holds the open quote or code group and the
 * pending list entries. Headings, tables, math and plain paragraphs flush both before they append.
 * The entry points keep that state on the heap and flush it once the walk ends; the releasing
 * variant converts one child at a time and empties each child once it is converted.
 */
#include "formats/docx/body.h"

#include <memory>
#include <span>

#include "formats/docx/child_walk.h"
#include "formats/docx/names.h"
#include "formats/docx/paragraph.h"
#include "formats/docx/table.h"
#include "math/omml.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

// The style group is flushed first, then the pending list entries. Both are emptied, so a later
// paragraph starts fresh runs.
void flush_all(std::vector<Block>& out, DocxBlockWalkState& state) {
  flush_block_style(state.grouper, out);
  flush_list_items(out, state.pending_items);
}

// The vector is taken by value; its elements are moved to the end of out in order.
void append(std::vector<Block>& out, std::vector<Block> blocks) {
  for (Block& b : blocks) out.push_back(std::move(b));
}

// Each inline piece becomes one Paragraph and each block piece is spliced in unchanged, in piece
// order; the pieces' contents are left moved-from.
void append_pieces(std::vector<Block>& out, std::vector<ParagraphPiece>& pieces) {
  for (ParagraphPiece& p : pieces) {
    if (p.kind == ParagraphPiece::Kind::Inlines) {
      out.push_back(Paragraph{std::move(p.inlines)});
    } else {
      for (Block& b : p.blocks) out.push_back(std::move(b));
    }
  }
}

void heading_blocks(DocxParagraph& para, std::vector<Block>& out) {
  const DocxParagraphKind& kind = para.kind;
  // Emphasis that the heading kind's base flags set to 1 goes into the mask, which clear_emphasis
  // is given for each kept piece.
  TextFlags mask{};
  mask.bold = kind.base_flags.bold == 1;
  mask.italic = kind.base_flags.italic == 1;
  mask.strike = kind.base_flags.strike == 1;
  // Only the first non-blank inline piece becomes the Heading; later ones become plain paragraphs,
  // and block pieces pass through at their place.
  bool first = true;
  for (ParagraphPiece& piece : para.pieces) {
    if (piece.kind == ParagraphPiece::Kind::Blocks) {
      append(out, std::move(piece.blocks));
      continue;
    }
    // A piece in which every inline is blank for inlines_blank is dropped, so it neither takes the
    // heading's place nor leaves an empty paragraph.
    bool all_blank = true;
    for (const Inline& i : piece.inlines) {
      if (!inlines_blank(i)) {
        all_blank = false;
        break;
      }
    }
    if (all_blank) continue;
    clear_emphasis(piece.inlines, mask);
    if (first) {
      first = false;
      Heading h;
      // One extra slot is reserved when the kind's label is put in front as plain text.
      h.content.reserve(piece.inlines.size() + (kind.label ? 1 : 0));
      if (kind.label) h.content.push_back(Text{*kind.label, false, false, false, false});
      for (Inline& i : piece.inlines) h.content.push_back(std::move(i));
      h.level = kind.level;
      out.push_back(std::move(h));
    } else {
      out.push_back(Paragraph{std::move(piece.inlines)});
    }
  }
}

// One w:p by the kind of paragraph it is. Kept out of the walk's frame:
// text boxes inside the paragraph re-enter the walker.
[[gnu::noinline]] void place_paragraph(DocxParagraph& para, std::vector<Block>& out, DocxBlockWalkState& state) {
  // List entries flush only the style group, so consecutive entries gather in pending_items.
  // Styled paragraphs flush only the list, so consecutive paragraphs of one style share a group.
  switch (para.kind.tag) {
    case DocxParagraphKind::Tag::Heading:
      flush_all(out, state);
      heading_blocks(para, out);
      break;
    case DocxParagraphKind::Tag::ListEntry: {
      flush_block_style(state.grouper, out);
      PendingListItem item;
      // The pieces are turned into blocks now; the item waits in pending_items until something
      // flushes the list.
      item.blocks = docx_pieces_to_blocks(std::move(para.pieces));
      item.label = std::move(para.kind.label);
      item.list_id = para.kind.list_id;
      item.style = para.kind.style;
      item.level = para.kind.list_level;
      item.number = para.kind.number;
      state.pending_items.push_back(std::move(item));
      break;
    }
    case DocxParagraphKind::Tag::Styled:
      flush_list_items(out, state.pending_items);
      // An empty paragraph still stands for a line: a blank line inside a
      // code block would otherwise vanish.
      if (para.pieces.empty() && para.kind.block_style == BlockStyle::Code) {
        push_styled_paragraph(state.grouper, para.kind.block_style, {}, out);
      }
      for (ParagraphPiece& piece : para.pieces) {
        if (piece.kind == ParagraphPiece::Kind::Inlines) {
          push_styled_paragraph(state.grouper, para.kind.block_style, std::move(piece.inlines), out);
        } else {
          // A block piece closes the style group, so its blocks sit between two groups and not
          // inside one.
          flush_block_style(state.grouper, out);
          append(out, std::move(piece.blocks));
        }
      }
      break;
    case DocxParagraphKind::Tag::Plain:
      flush_all(out, state);
      append_pieces(out, para.pieces);
      break;
  }
}

// On a conversion error the walk stops and nothing of this paragraph is placed.
[[gnu::noinline]] Result<void> add_paragraph(const XmlNode& p, DocxContext& ctx, std::vector<Block>& out, DocxBlockWalkState& state) {
  auto para = docx_paragraph(p, ctx);
  if (!para) return unexpected(std::move(para).error());
  place_paragraph(*para, out, state);
  return {};
}

[[gnu::noinline]] Result<void> add_table(const XmlNode& tbl, DocxContext& ctx, std::vector<Block>& out, DocxBlockWalkState& state) {
  // Flushed before conversion, so open groups and lists come ahead of the table, even when the
  // conversion then fails.
  flush_all(out, state);
  auto blocks = docx_table(tbl, ctx);
  if (!blocks) return unexpected(std::move(blocks).error());
  append(out, std::move(*blocks));
  return {};
}

[[gnu::noinline]] void add_math(const XmlNode& math, std::vector<Block>& out, DocxBlockWalkState& state) {
  flush_all(out, state);
  // Each formula that omml_to_latex returns becomes its own DisplayMath block; none are placed
  // when it returns none.
  for (std::string& latex : omml_to_latex(math)) out.push_back(DisplayMath{std::move(latex)});
}

enum class BlockAction : std::uint8_t { Skip, Paragraph, Table, Math, Descend };

// What the walker does with one child; for Descend, the children to walk in
// place (a content control's content, a custom-XML wrapper, the chosen
// branch of an alternative).
[[gnu::noinline]] BlockAction block_action(const XmlNode& c, const std::vector<XmlNode>*& inner) {
  // Text nodes and elements without a namespace are skipped.
  if (!c.is_element() || !c.ns) return BlockAction::Skip;
  const std::string& ns = *c.ns;
  const std::string& n = c.name;
  if (ns == docx_ns::w) {
    if (n == "p") return BlockAction::Paragraph;
    if (n == "tbl") return BlockAction::Table;
    if (n == "sdt") {
      const XmlNode* content = w_child(c, "sdtContent");
      // A content control without w:sdtContent contributes nothing.
      if (!content) return BlockAction::Skip;
      inner = &content->children;
      return BlockAction::Descend;
    }
    if (n == "customXml") {
      inner = &c.children;
      return BlockAction::Descend;
    }
  } else if (ns == docx_ns::mc) {
    if (n != "AlternateContent") return BlockAction::Skip;
    // If no branch is chosen against docx_understood_namespaces, the whole alternative is skipped.
    const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces);
    if (!branch) return BlockAction::Skip;
    inner = &branch->children;
    return BlockAction::Descend;
  } else if (ns == docx_ns::m) {
    if (n == "oMathPara" || n == "oMath") return BlockAction::Math;
  }
  return BlockAction::Skip;
}

// Content controls, custom-XML wrappers and chosen alternatives are walked
// in place with an explicit stack, sharing the container's state. The
// frame stays small: tables and text boxes nest through it.
Result<void> walk_children(std::span<const XmlNode> children, DocxContext& ctx, std::vector<Block>& out,
                           DocxBlockWalkState& state) {
  // Entered lists are read before the rest of the current list, so wrapped content keeps its
  // document order. inner points into the tree, which must outlive the walk.
  DocxChildWalk walk(children);
  while (const XmlNode* node = walk.next()) {
    const XmlNode& c = *node;
    const std::vector<XmlNode>* inner = nullptr;
    switch (block_action(c, inner)) {
      case BlockAction::Paragraph: {
        auto status = add_paragraph(c, ctx, out, state);
        if (!status) return status;
        break;
      }
      case BlockAction::Table: {
        auto status = add_table(c, ctx, out, state);
        if (!status) return status;
        break;
      }
      case BlockAction::Math:
        add_math(c, out, state);
        break;
      case BlockAction::Descend:
        // inner is set on every path of block_action that returns Descend.
        walk.enter(*inner);
        break;
      case BlockAction::Skip:
        break;
    }
  }
  return {};
}

}  // namespace

Result<void> docx_walk_blocks(const XmlNode& container, DocxContext& ctx, std::vector<Block>& out,
                              DocxBlockWalkState& state) {
  // Groups are left open, so a caller can walk several containers into one state.
  return walk_children(container.children, ctx, out, state);
}

namespace {

// The state lives on the heap: containers nest (cells, text boxes), and
// every level of nesting keeps this frame on the stack.
using ContainerWork = std::pair<std::vector<Block>, DocxBlockWalkState>;

std::unique_ptr<ContainerWork> start_container(const XmlNode& container) {
  auto work = std::make_unique<ContainerWork>();
  // Most children give one block: a long body does not grow its list of
  // blocks by copies.
  work->first.reserve(container.children.size());
  return work;
}

std::vector<Block> finish_container(ContainerWork& work) {
  // Flushed in the same order as flush_all, then the blocks are moved out.
  flush_block_style(work.second.grouper, work.first);
  flush_list_items(work.first, work.second.pending_items);
  return std::move(work.first);
}

}  // namespace

Result<std::vector<Block>> docx_body_to_blocks(const XmlNode& container, DocxContext& ctx) {
  auto work = start_container(container);
  auto status = walk_children(container.children, ctx, work->first, work->second);
  // On error the partial blocks are dropped along with the heap state.
  if (!status) return unexpected(std::move(status).error());
  return finish_container(*work);
}

Result<std::vector<Block>> docx_body_to_blocks_releasing(XmlNode& container, DocxContext& ctx) {
  auto work = start_container(container);
  for (XmlNode& child : container.children) {
    // Each child is walked as a one-element span with the shared state, so groups and lists carry
    // across children. The child is reset only after its walk has ended, which includes any
    // wrappers entered below it.
    auto status = walk_children(std::span<const XmlNode>(&child, 1), ctx, work->first, work->second);
    if (!status) return unexpected(std::move(status).error());
    // On error, the children before the failing one are already empty; the failing child and the
    // ones after it stay whole.
    child = XmlNode();
  }
  return finish_container(*work);
}

std::vector<Block> docx_pieces_to_blocks(std::vector<ParagraphPiece> pieces) {
  std::vector<Block> out;
  append_pieces(out, pieces);
  return out;
}

}  // namespace converter
