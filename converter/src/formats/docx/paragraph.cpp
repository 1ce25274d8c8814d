/*
 * Classifies one w:p as a heading, list entry, styled block or plain paragraph, then reads its
 * inlines. paragraph_kind resolves the paragraph style through the shared style chains, picks the
 * numbering instance and level, and advances the per-list counters held in the context.
 * docx_paragraph then hands the kind's base flags to the inline builder and checks the budget once
 * the pieces are finished.
 */
#include "formats/docx/paragraph.h"

#include <algorithm>

#include "base/numeric.h"
#include "formats/docx/names.h"
#include "model/inlines.h"
#include "formats/docx/inlines.h"
#include "formats/docx/run_flags.h"
#include "formats/docx/style_chains.h"
#include "model/list_numbers.h"

namespace converter {
namespace {

ListStyle list_style(std::uint8_t code) { return static_cast<ListStyle>(code); }

// Fills the level text's placeholders with current numbers. Empty text, or a result equal to the
// plain marker for this style and number, gives nothing, so only labels that differ from the
// marker are kept.
std::optional<std::string> level_label(const ConcreteNumbering& def, const ListCounters& counters, std::size_t l,
                                       std::uint64_t number) {
  const NumberingLevel& level = def.levels[l];
  if (level.text.empty()) return std::nullopt;
  std::string label;
  for (const LevelTextPiece& piece : level.text) {
    if (piece.kind == LevelTextPiece::Kind::Literal) {
      label += piece.literal;
      continue;
    }
    // A placeholder naming a level past the last reads as the last level. A level not yet counted,
    // or due to restart, shows its start value. With levels 0 and 1 at 3 and 2, pieces [level 0,
    // ".", level 1] format 3, then ".", then 2.
    const std::size_t j = std::min<std::size_t>(piece.level, numbering_level_count - 1);
    const NumberingLevel& other = def.levels[j];
    std::uint8_t style = other.style == numbering_style_none ? 1 : other.style;
    if (level.legal) style = 1;
    const std::uint64_t value = counters.started[j] && !counters.restart[j] ? counters.values[j] : other.start;
    label += format_list_number(list_style(style), value);
  }
  if (label == list_marker_label(list_style(level.style), number)) return std::nullopt;
  return label;
}

struct NumberedEntry {
  std::uint64_t num_id = 0;
  std::uint64_t level = 0;
  ListStyle style = ListStyle::Bullet;
  std::uint64_t number = 0;
  std::optional<std::string> label;
  bool numbered = false;  // not a bullet level
};

// The paragraph's kind and base flags. Its frame is gone before the
// content is read, which may re-enter the walker through text boxes.
[[gnu::noinline]] Result<DocxParagraphKind> paragraph_kind(const XmlNode& p, DocxContext& ctx) {
  const XmlNode* ppr = w_child(p, "pPr");
  const auto style_id = w_child_val(ppr, "pStyle");
  const DocxResolvedStyle no_style;
  const DocxResolvedStyle* styled = &no_style;
  if (style_id) {
    TRY_ASSIGN(styled, ctx.style_chains.resolve(*style_id));
  }

  DocxHeadingAnswer heading = docx_outline_answer(ppr);
  if (!heading.answered) heading = styled->heading;
  const BlockStyle block_style = styled->block_style;

  // Numbering instance and level.
  const XmlNode* num_pr = w_child(ppr, "numPr");
  std::optional<std::uint64_t> num_id;
  if (const auto raw = w_child_val(num_pr, "numId")) num_id = parse_decimal_u64(*raw);
  std::optional<std::uint64_t> own_level;
  if (const auto raw = w_child_val(num_pr, "ilvl")) own_level = parse_decimal_u64(*raw);
  // Direct numPr wins over the style's numId. A numId of 0, or one absent from the numbering
  // table, leaves the paragraph unnumbered.
  if (!num_id) num_id = styled->num_id;
  const ConcreteNumbering* def = nullptr;
  if (num_id && *num_id != 0) {
    if (const auto it = ctx.numbering.find(*num_id); it != ctx.numbering.end()) def = &it->second;
  }
  std::uint64_t level = own_level.value_or(0);
  // Without its own ilvl, the paragraph takes the level linked to the nearest style on its chain,
  // else level 0.
  if (def && !own_level && style_id) level = ctx.style_chains.linked_level(*style_id, *def).value_or(0);

  std::optional<NumberedEntry> entry;
  if (def) {
    const std::size_t l = static_cast<std::size_t>(std::min<std::uint64_t>(level, numbering_level_count - 1));
    const NumberingLevel& lvl = def->levels[l];
    // Style code 0 is a bullet: it gets an entry but changes no counter. A level with no number
    // style gets no entry at all.
    if (lvl.style == 0) {
      entry = NumberedEntry{*num_id, level, ListStyle::Bullet, 0, std::nullopt, false};
    } else if (lvl.style != numbering_style_none) {
      ListCounters& counters = ctx.list_counters[*num_id];
      // A level's first item, or one after a restart was marked, takes the start value; later
      // items add one, saturating rather than wrapping.
      if (!counters.started[l] || counters.restart[l]) {
        counters.values[l] = lvl.start;
        counters.started[l] = true;
        counters.restart[l] = false;
      } else {
        counters.values[l] = kolvex::saturating_add(counters.values[l], std::uint64_t{1});
      }
      // Level k restarts when it has no restart value, or a nonzero one above l. For example, a
      // level 2 with restart 1 restarts after a level 0 item but not after a level 1 item.
      for (std::size_t k = l + 1; k < numbering_level_count; ++k) {
        const auto& r = def->levels[k].restart;
        if (!r || (*r != 0 && l < *r)) counters.restart[k] = true;
      }
      const std::uint64_t number = counters.values[l];
      entry = NumberedEntry{*num_id, level, list_style(lvl.style), number, level_label(*def, counters, l, number), true};
      // A level's text is written out again on every item.
      if (entry->label) TRY(ctx.budget.charge(entry->label->size(), "list labels"));
    }
  }

  const TextFlags base = apply_style_toggles(styled->toggles, docx_default_flags(ctx.styles));

  DocxParagraphKind kind;
  kind.base_flags = base;
  // A heading wins over a list entry, though a numbered heading keeps its label, or the plain
  // marker, followed by a space.
  if (heading.answered && heading.heading) {
    kind.tag = DocxParagraphKind::Tag::Heading;
    kind.level = heading.level;
    if (entry && entry->numbered) {
      kind.label = (entry->label ? *entry->label : list_marker_label(entry->style, entry->number)) + " ";
    }
  } else if (entry) {
    kind.tag = DocxParagraphKind::Tag::ListEntry;
    kind.label = std::move(entry->label);
    kind.list_id = entry->num_id;
    kind.style = entry->style;
    kind.list_level = entry->level;
    kind.number = entry->number;
  } else if (block_style != BlockStyle::None) {
    kind.tag = DocxParagraphKind::Tag::Styled;
    kind.block_style = block_style;
  }

  return kind;
}

}  // namespace

Result<DocxParagraph> docx_paragraph(const XmlNode& p, DocxContext& ctx) {
  DocxParagraph out;
  TRY_ASSIGN(out.kind, paragraph_kind(p, ctx));
  DocxInlineBuilder builder(ctx, out.kind.base_flags);
  TRY(docx_paragraph_inlines(builder, p));
  out.pieces = finish_pieces(builder);
  for (ParagraphPiece& piece : out.pieces) flatten_links(piece.inlines);
  // A budget that ran out while the inlines were built fails the paragraph here instead of
  // returning cut-short pieces.
  TRY(ctx.budget.status());
  return out;
}

}  // namespace converter
