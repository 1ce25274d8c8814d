#include "formats/docx/body.h"

#include "formats/docx/docx_xml.h"
#include "formats/docx/paragraph.h"
#include "formats/docx/table.h"
#include "shared/math/omml.h"
#include "xml/xml_query.h"

namespace converter {
namespace {

void flush_all(std::vector<Block>& out, DocxBlockWalkState& state) {
  flush_block_style(state.grouper, out);
  flush_list_items(out, state.pending_items);
}

void append(std::vector<Block>& out, std::vector<Block> blocks) {
  for (Block& b : blocks) out.push_back(std::move(b));
}

void heading_blocks(DocxParagraph& para, std::vector<Block>& out) {
  const DocxParagraphKind& kind = para.kind;
  TextFlags mask{};
  mask.bold = kind.base_flags.bold == 1;
  mask.italic = kind.base_flags.italic == 1;
  mask.strike = kind.base_flags.strike == 1;
  bool first = true;
  for (ParagraphPiece& piece : para.pieces) {
    if (piece.kind == ParagraphPiece::Kind::Blocks) {
      append(out, std::move(piece.blocks));
      continue;
    }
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
      if (kind.label) h.content.push_back(Text{*kind.label, false, false, false, false});
      for (Inline& i : piece.inlines) h.content.push_back(std::move(i));
      h.level = kind.level;
      out.push_back(std::move(h));
    } else {
      out.push_back(Paragraph{std::move(piece.inlines)});
    }
  }
}

Result<void> walk_children(const std::vector<XmlNode>& children, DocxContext& ctx, std::vector<Block>& out,
                           DocxBlockWalkState& state) {
  for (const XmlNode& c : children) {
    if (!c.is_element() || !c.ns) continue;
    const std::string& ns = *c.ns;
    const std::string& n = c.name;
    if (ns == docx_ns::w) {
      if (n == "p") {
        TRY_ASSIGN(DocxParagraph para, docx_paragraph(c, ctx));
        switch (para.kind.tag) {
          case DocxParagraphKind::Tag::Heading:
            flush_all(out, state);
            heading_blocks(para, out);
            break;
          case DocxParagraphKind::Tag::ListEntry: {
            flush_block_style(state.grouper, out);
            PendingListItem item;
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
            // An empty paragraph still stands for a line: a blank line
            // inside a code block would otherwise vanish.
            if (para.pieces.empty()) push_styled_paragraph(state.grouper, para.kind.block_style, {}, out);
            for (ParagraphPiece& piece : para.pieces) {
              if (piece.kind == ParagraphPiece::Kind::Inlines) {
                push_styled_paragraph(state.grouper, para.kind.block_style, std::move(piece.inlines), out);
              } else {
                flush_block_style(state.grouper, out);
                append(out, std::move(piece.blocks));
              }
            }
            break;
          case DocxParagraphKind::Tag::Plain:
            flush_all(out, state);
            append(out, docx_pieces_to_blocks(std::move(para.pieces)));
            break;
        }
      } else if (n == "tbl") {
        flush_all(out, state);
        TRY_ASSIGN(auto blocks, docx_table(c, ctx));
        append(out, std::move(blocks));
      } else if (n == "sdt") {
        if (const XmlNode* content = w_child(c, "sdtContent")) TRY(walk_children(content->children, ctx, out, state));
      } else if (n == "customXml") {
        TRY(walk_children(c.children, ctx, out, state));
      }
    } else if (ns == docx_ns::mc) {
      if (n != "AlternateContent") continue;
      if (const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces)) {
        TRY(walk_children(branch->children, ctx, out, state));
      }
    } else if (ns == docx_ns::m) {
      if (n != "oMathPara" && n != "oMath") continue;
      flush_all(out, state);
      for (std::string& latex : omml_to_latex(c)) out.push_back(DisplayMath{std::move(latex)});
    }
  }
  return {};
}

}  // namespace

Result<void> docx_walk_blocks(const XmlNode& container, DocxContext& ctx, std::vector<Block>& out,
                              DocxBlockWalkState& state) {
  return walk_children(container.children, ctx, out, state);
}

Result<std::vector<Block>> docx_body_to_blocks(const XmlNode& container, DocxContext& ctx) {
  std::vector<Block> out;
  DocxBlockWalkState state;
  TRY(docx_walk_blocks(container, ctx, out, state));
  flush_block_style(state.grouper, out);
  flush_list_items(out, state.pending_items);
  return out;
}

std::vector<Block> docx_pieces_to_blocks(std::vector<ParagraphPiece> pieces) {
  std::vector<Block> out;
  for (ParagraphPiece& p : pieces) {
    if (p.kind == ParagraphPiece::Kind::Inlines) {
      out.push_back(Paragraph{std::move(p.inlines)});
    } else {
      append(out, std::move(p.blocks));
    }
  }
  return out;
}

}  // namespace converter
