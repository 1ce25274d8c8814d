#include "formats/docx/inline_builder.h"

#include <iterator>

#include "builders/fields.h"

namespace converter {
namespace {

// The piece gets an exactly sized copy: the model keeps it to the end of the
// conversion, while the pending buffer is soon reused.
void close_pending(DocxInlineBuilder& b) {
  if (b.pending.empty()) return;
  ParagraphPiece piece;
  piece.kind = ParagraphPiece::Kind::Inlines;
  piece.inlines.reserve(b.pending.size());
  for (Inline& i : b.pending) piece.inlines.push_back(std::move(i));
  b.pending.clear();
  b.pieces.push_back(std::move(piece));
}

// Where an inline lands: the innermost field's result, or the pending
// inlines when no field is open; none inside a field never separated.
std::vector<Inline>* landing(DocxInlineBuilder& b) {
  if (b.open_fields.empty()) return &b.pending;
  OpenField& field = b.open_fields.back();
  return field.separated && !field.dropped ? &field.result : nullptr;
}

}  // namespace

void push_inline(DocxInlineBuilder& b, Inline value) {
  std::vector<Inline>* into = landing(b);
  if (!into) return;
  // Charged as it is made, in a field's result too, so that a field never
  // ended holds no more than the budget; a field's end moves its result
  // without a second charge. Past the budget the inline is left out and
  // the paragraph fails.
  const bool link = std::holds_alternative<Link>(value);
  if (!b.context.budget.add(inline_output_bytes(value), link ? "link targets" : "text")) return;
  into->push_back(std::move(value));
}

void push_blocks(DocxInlineBuilder& b, std::vector<Block> blocks) {
  if (blocks.empty()) return;
  close_pending(b);
  ParagraphPiece piece;
  piece.kind = ParagraphPiece::Kind::Blocks;
  piece.blocks = std::move(blocks);
  b.pieces.push_back(std::move(piece));
}

void emit_field(DocxInlineBuilder& b, std::string_view instruction, std::vector<Inline> result) {
  std::vector<Inline>* into = landing(b);
  if (!into) return;
  // The result was charged as it was made. It comes back as it was, its
  // buffer moved along, or whole inside one new link: only that link's own
  // record is charged here.
  const Inline* made = result.data();
  std::vector<Inline> out = parse_field_instruction(instruction, std::move(result));
  if (!out.empty() && out.data() != made && !b.context.budget.add(inline_output_bytes(out[0]), "link targets")) {
    return;
  }
  into->insert(into->end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
}

std::vector<ParagraphPiece> finish_pieces(DocxInlineBuilder& b) {
  // Handed outwards one field at a time, a result lands after what its
  // parent holds and is dropped by a parent never separated. The pending
  // inlines thus get the results of the fields up to the first unseparated
  // one, outermost first: each moved once, not once per enclosing field.
  std::size_t kept = 0;
  while (kept < b.open_fields.size() && b.open_fields[kept].separated) ++kept;
  if (kept < b.open_fields.size()) ++kept;
  std::size_t count = 0;
  for (std::size_t k = 0; k < kept; ++k) count += b.open_fields[k].result.size();
  b.pending.reserve(b.pending.size() + count);
  for (std::size_t k = 0; k < kept; ++k) {
    std::vector<Inline>& result = b.open_fields[k].result;
    b.pending.insert(b.pending.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
  }
  b.open_fields.clear();
  close_pending(b);
  return std::move(b.pieces);
}

std::pair<std::vector<Inline>, std::vector<Block>> split_pieces(std::vector<ParagraphPiece> pieces) {
  std::pair<std::vector<Inline>, std::vector<Block>> out;
  std::size_t inlines = 0, blocks = 0;
  for (const ParagraphPiece& p : pieces) {
    inlines += p.inlines.size();
    blocks += p.blocks.size();
  }
  out.first.reserve(inlines);
  out.second.reserve(blocks);
  for (ParagraphPiece& p : pieces) {
    if (p.kind == ParagraphPiece::Kind::Inlines) {
      for (Inline& i : p.inlines) out.first.push_back(std::move(i));
    } else {
      for (Block& bl : p.blocks) out.second.push_back(std::move(bl));
    }
  }
  return out;
}

}  // namespace converter
