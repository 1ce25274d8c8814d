#pragma once
// Collects one paragraph's content: inlines, blocks lifted out of the
// paragraph, and the complex fields that are still open.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/docx/context.h"
#include "model/document.h"
#include "model/inlines.h"

namespace converter {

struct ParagraphPiece {
  enum class Kind : std::uint8_t { Inlines, Blocks };
  Kind kind = Kind::Inlines;
  std::vector<Inline> inlines;  // Inlines
  std::vector<Block> blocks;    // Blocks
};

struct OpenField {
  std::string instruction;
  std::vector<Inline> result;
  bool separated = false;
  bool dropped = false;  // begun inside a field never separated, which drops its result
  std::optional<bool> checkbox;  // a form check box's state, from its field data
};

// Complex fields open at once; deeper ones are only counted, so that each
// field's end moves its result through a bounded number of fields.
inline constexpr std::size_t docx_max_open_fields = 64;

struct DocxInlineBuilder {
  DocxContext& context;
  TextFlags base_flags;
  std::vector<ParagraphPiece> pieces;
  std::vector<Inline> pending;
  std::vector<OpenField> open_fields;
  std::uint64_t uncounted_fields = 0;  // begun beyond docx_max_open_fields, not yet ended

  DocxInlineBuilder(DocxContext& ctx, TextFlags base) : context(ctx), base_flags(base) {}
};

// Into the innermost field's result when it is separated (dropped when it is
// not), else into the pending inlines; charged to the output budget.
void push_inline(DocxInlineBuilder& builder, Inline inline_value);

// Closes the pending inlines and appends the blocks as their own piece.
void push_blocks(DocxInlineBuilder& builder, std::vector<Block> blocks);

// What the field's instruction makes of its result, pushed in order. The
// result is taken as charged already.
void emit_field(DocxInlineBuilder& builder, std::string_view instruction, std::vector<Inline> result);

// Unfinished fields give their results; the builder is consumed.
std::vector<ParagraphPiece> finish_pieces(DocxInlineBuilder& builder);

// All inlines of the inline pieces, and all blocks of the block pieces.
std::pair<std::vector<Inline>, std::vector<Block>> split_pieces(std::vector<ParagraphPiece> pieces);

}  // namespace converter
