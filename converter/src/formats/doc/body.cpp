/*
 * Turns the characters of one story of a DOC document into blocks. BodyBuilder::run walks the
 * characters, tracking the text segment of each to get its file offset and piece. Control
 * characters become paragraph ends, breaks, fields and pictures; other text gets flags from the
 * character properties. At each paragraph end, the resolved properties send its inlines to a
 * table, a style group, a heading, a pending list item or a plain paragraph. Pending list items
 * and style groups are flushed when another kind of block interrupts them, and again at the end.
 */
#include "formats/doc/body.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "builders/block_style.h"
#include "builders/list_nesting.h"
#include "base/little_endian.h"
#include "formats/doc/paragraph_builder.h"
#include "formats/doc/pictures.h"
#include "formats/doc/tables.h"
#include "model/inlines.h"
#include "model/list_numbers.h"

namespace converter {
namespace {

// Like 0, this ilfo means the paragraph is not in a list (see the listed test in paragraph_end).
constexpr std::uint16_t no_list_ilfo = 0xF801;

// Finds "the last run whose fc_start <= fc" and remembers the stretch of fc
// values for which that answer holds, so runs of text need no search.
class RunCursor {
 public:
  explicit RunCursor(const std::vector<DocPropertyRun>& runs) : runs_(runs) {}

  // upper_bound needs runs sorted by fc_start. The result is null when fc lies before the first
  // run or in a gap past the found run's fc_end. The cached [lo_, hi_) window skips the search
  // while fc stays between two run starts.
  const DocPropertyRun* at(std::uint32_t fc) {
    if (!(valid_ && fc >= lo_ && fc < hi_)) seek(fc);
    if (index_ == npos) return nullptr;
    const DocPropertyRun& run = runs_[index_];
    return fc < run.fc_end ? &run : nullptr;
  }

 private:
  static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

  // Example: with runs starting at 10 and 50, fc 30 finds the run at 10 with window [10, 50). fc 5
  // finds no run, with window [0, 10).
  void seek(std::uint32_t fc) {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), fc,
                               [](std::uint32_t v, const DocPropertyRun& r) { return v < r.fc_start; });
    hi_ = it == runs_.end() ? std::numeric_limits<std::uint64_t>::max() : it->fc_start;
    if (it == runs_.begin()) {
      index_ = npos;
      lo_ = 0;
    } else {
      index_ = static_cast<std::size_t>(it - runs_.begin()) - 1;
      lo_ = runs_[index_].fc_start;
    }
    valid_ = true;
  }

  const std::vector<DocPropertyRun>& runs_;
  std::size_t index_ = npos;
  std::uint64_t lo_ = 0;
  std::uint64_t hi_ = 0;
  bool valid_ = false;
};

class BodyBuilder {
 public:
  BodyBuilder(DocContext& ctx) : ctx_(ctx), paragraph_(*ctx.budget), papx_(ctx.papx_runs), chpx_(ctx.chpx_runs) {}

  Result<std::vector<Block>> run(std::size_t start, std::size_t end);

 private:
  TextFlags run_flags_at(std::uint32_t fc, std::uint32_t piece);
  Result<void> paragraph_end(std::uint32_t mark, std::uint32_t fc, std::uint32_t piece);
  void list_item(std::uint16_t ilfo, std::uint32_t level, std::vector<Inline> inlines, bool& was_item);
  const DocListOverride& override_for(std::uint16_t ilfo);

  DocContext& ctx_;
  std::vector<Block> blocks_;
  BlockStyleGrouper body_group_;
  std::vector<PendingListItem> pending_;
  DocParagraphBuilder paragraph_;
  DocTableState table_;
  RunCursor papx_;
  RunCursor chpx_;
  // The flags of the last (paragraph run, character run, piece Prc) asked for.
  const DocPropertyRun* last_papx_ = nullptr;
  const DocPropertyRun* last_chpx_ = nullptr;
  std::optional<std::uint32_t> last_prc_;
  TextFlags last_flags_{};
  bool flags_known_ = false;
  std::optional<DocListOverride> fallback_;
};

std::optional<std::uint32_t> prc_of(const DocContext& ctx, std::uint32_t piece) {
  return piece < ctx.pieces.size() ? ctx.pieces[piece].prc : std::nullopt;
}

// Flags start from the style. The character run's toggles are applied to them, then the piece's
// Prc toggles, each against the style's flags. The result is cached on the identity of the three
// inputs, so characters within one run need no second sprm walk.
TextFlags BodyBuilder::run_flags_at(std::uint32_t fc, std::uint32_t piece) {
  const DocPropertyRun* papx = papx_.at(fc);
  const DocPropertyRun* chpx = chpx_.at(fc);
  const std::optional<std::uint32_t> prc = prc_of(ctx_, piece);
  if (flags_known_ && papx == last_papx_ && chpx == last_chpx_ && prc == last_prc_) return last_flags_;
  std::uint16_t istd = papx ? papx->istd : 0;
  const ByteView grpprl = chpx ? chpx->grpprl : ByteView();
  // A 0x4A30 sprm in the character run sets istd for these characters; the last one seen wins.
  doc_walk_sprms(grpprl, [&](std::uint16_t sprm, ByteView op) {
    if (sprm == 0x4A30) istd = kolvex::le_u16(op.data());
  });
  const DocResolvedStyle& style = ctx_.styles.at(istd);
  TextFlags flags = doc_chp_toggles(grpprl, style.flags, style.flags);
  if (prc && *prc < ctx_.prcs.size()) flags = doc_chp_toggles(ctx_.prcs[*prc].bytes(), flags, style.flags);
  last_papx_ = papx;
  last_chpx_ = chpx;
  last_prc_ = prc;
  last_flags_ = flags;
  flags_known_ = true;
  return flags;
}

// A reference into fallback_ stays valid only until the next call with a missing ilfo, which
// replaces it.
const DocListOverride& BodyBuilder::override_for(std::uint16_t ilfo) {
  if (auto it = ctx_.list_overrides.find(ilfo); it != ctx_.list_overrides.end()) return it->second;
  // An override that is missing reads as a plain bullet list of its own.
  fallback_.emplace();
  fallback_->lsid = doc_unmatched_lsid(ilfo);
  return *fallback_;
}

// Paragraph properties are merged from the style, the paragraph run and the piece's Prc, in that
// order. The inlines built since the previous mark are taken before routing.
Result<void> BodyBuilder::paragraph_end(std::uint32_t mark, std::uint32_t fc, std::uint32_t piece) {
  const DocPropertyRun* run = papx_.at(fc);
  const std::uint16_t istd = run ? run->istd : 0;
  const DocResolvedStyle& style = ctx_.styles.at(istd);
  DocParagraphProps props = style.props;
  if (run && run->props) props = doc_merge_paragraph_props(std::move(props), *run->props);
  if (const auto prc = prc_of(ctx_, piece); prc && *prc < ctx_.prcs.size()) {
    DocParagraphProps own;
    doc_apply_pap_sprms(ctx_.prcs[*prc].bytes(), nullptr, own);
    props = doc_merge_paragraph_props(std::move(props), std::move(own));
  }
  std::vector<Inline> inlines = paragraph_.take();

  // Mark 0x07 or an in-table flag hands the paragraph to the table state. Any other paragraph
  // first closes a table in progress.
  if (mark == 0x07 || props.in_table == flag_on) {
    doc_table_paragraph_end(table_, ctx_.styles, mark, props, istd, std::move(inlines), body_group_, pending_,
                            blocks_);
    return {};
  }
  TRY(doc_build_table(table_, blocks_));
  // A paragraph with a block style goes to its group after any pending list is flushed; its
  // heading and list properties are not consulted.
  if (style.block_style != BlockStyle::None) {
    flush_list_items(blocks_, pending_);
    push_styled_paragraph(body_group_, style.block_style, std::move(inlines), blocks_);
    return {};
  }
  // A blank paragraph ends both the style group and the list and leaves no block of its own.
  if (inlines_blank(inlines)) {
    flush_block_style(body_group_, blocks_);
    flush_list_items(blocks_, pending_);
    return {};
  }
  // Both 0 and no_list_ilfo mean no list. An ilvl above 8 reads level 8 when levels are looked up
  // below.
  const bool listed = props.ilfo && *props.ilfo != 0 && *props.ilfo != no_list_ilfo;
  const std::uint32_t ilvl = props.ilvl.value_or(0);
  std::optional<std::uint8_t> heading = style.heading_level;
  // The paragraph's outline level is used only when the style gives no heading level.
  if (!heading && props.outline_heading == flag_on) heading = props.outline_level;
  if (heading) {
    flush_block_style(body_group_, blocks_);
    flush_list_items(blocks_, pending_);
    clear_emphasis(inlines, TextFlags{style.flags.bold, style.flags.italic, style.flags.strike, flag_off});
    // A numbered list paragraph that becomes a heading keeps its number as a text prefix and still
    // advances the counter. Bullet and unnumbered levels add nothing, and an unknown ilfo adds no
    // marker here.
    if (listed) {
      if (auto it = ctx_.list_overrides.find(*props.ilfo); it != ctx_.list_overrides.end()) {
        const DocListOverride& ov = it->second;
        const std::uint8_t code = ov.levels[std::min<std::uint32_t>(ilvl, 8)].style;
        if (code != static_cast<std::uint8_t>(ListStyle::Bullet) && code != doc_no_number) {
          DocListNumber n = doc_next_list_number(ctx_.counters, *props.ilfo, ov, ilvl);
          // A label from the level wins over one made from style and number; the trailing space is
          // not charged.
          std::string marker = n.label ? std::move(*n.label) : list_marker_label(static_cast<ListStyle>(code), n.number);
          TRY(ctx_.budget->charge(marker.size(), "list labels"));
          marker += ' ';
          inlines.insert(inlines.begin(), Inline{Text{std::move(marker)}});
        }
      }
    }
    blocks_.push_back(Heading{std::move(inlines), std::nullopt, *heading});
    return {};
  }
  if (listed) {
    const DocListOverride& ov = override_for(*props.ilfo);
    const DocListLevel& level = ov.levels[std::min<std::uint32_t>(ilvl, 8)];
    if (level.style != doc_no_number) {
      flush_block_style(body_group_, blocks_);
      PendingListItem item;
      item.style = static_cast<ListStyle>(level.style);
      if (level.style != static_cast<std::uint8_t>(ListStyle::Bullet)) {
        DocListNumber n = doc_next_list_number(ctx_.counters, *props.ilfo, ov, ilvl);
        item.number = n.number;
        if (n.label) TRY(ctx_.budget->charge(n.label->size(), "list labels"));
        item.label = std::move(n.label);
      }
      item.blocks.push_back(Paragraph{std::move(inlines)});
      item.list_id = static_cast<std::uint64_t>(static_cast<std::int64_t>(ov.lsid));
      item.level = ilvl;
      pending_.push_back(std::move(item));
      return {};
    }
  }
  flush_block_style(body_group_, blocks_);
  flush_list_items(blocks_, pending_);
  blocks_.push_back(Paragraph{std::move(inlines)});
  return {};
}

// seg follows the segment that holds i, advancing as i grows, so each character's fc and piece
// come without a search.
Result<std::vector<Block>> BodyBuilder::run(std::size_t start, std::size_t end) {
  const DocText& text = ctx_.text;
  const std::size_t stop = std::min(end, text.size());
  const bool has_notes = !ctx_.note_refs.empty();
  // The piece of each character, followed as the index grows.
  std::size_t seg = start < stop ? text.segment_index(start) : 0;
  for (std::size_t i = start; i < stop; ++i) {
    while (seg + 1 < text.segments.size() && text.segments[seg + 1].start <= i) ++seg;
    if (has_notes) {
      // A character at a note reference position becomes a FootnoteRef and is not read as text.
      if (auto it = ctx_.note_refs.find(i); it != ctx_.note_refs.end()) {
        paragraph_.push_inline(FootnoteRef{it->second.text()});
        continue;
      }
    }
    const std::uint32_t c = text.chars[i];
    const DocTextSegment& segment = text.segments[seg];
    const std::uint32_t fc = text.fc_in(segment, i);
    const std::uint32_t piece = segment.piece;
    // 0x07, 0x0C, 0x0D and 0x0E end a paragraph, and 0x13 to 0x15 bracket a field. Tab and 0x1E
    // become a space and '-'. Other C0 and C1 control codes are dropped.
    switch (c) {
      case 0x01: {
        TRY_ASSIGN(auto picture, doc_inline_picture(ctx_, fc));
        if (picture) paragraph_.push_inline(std::move(*picture));
        break;
      }
      case 0x07: case 0x0C: case 0x0D: case 0x0E:
        TRY(paragraph_end(c, fc, piece));
        break;
      case 0x09: paragraph_.append_text(' ', run_flags_at(fc, piece)); break;
      case 0x0B: paragraph_.push_inline(LineBreak{}); break;
      case 0x13: paragraph_.field_begin(); break;
      case 0x14: paragraph_.field_separator(); break;
      case 0x15: paragraph_.field_end(); break;
      case 0x1E: paragraph_.append_text('-', run_flags_at(fc, piece)); break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) break;
        paragraph_.append_text(c, run_flags_at(fc, piece));
        break;
    }
  }
  // Text after the last paragraph mark still becomes a paragraph, but only after the open cell
  // group is flushed and any table is closed.
  std::vector<Inline> rest = paragraph_.take();
  flush_block_style(table_.cell_group, table_.cell_blocks);
  TRY(doc_build_table(table_, blocks_));
  if (!inlines_blank(rest)) {
    flush_block_style(body_group_, blocks_);
    flush_list_items(blocks_, pending_);
    blocks_.push_back(Paragraph{std::move(rest)});
  }
  flush_block_style(body_group_, blocks_);
  flush_list_items(blocks_, pending_);
  // If the budget holds an error, the story fails here instead of returning its blocks.
  TRY(ctx_.budget->status());
  return std::move(blocks_);
}

}  // namespace

Result<std::vector<Block>> doc_build_blocks(DocContext& ctx, std::size_t start, std::size_t end) {
  BodyBuilder builder(ctx);
  return builder.run(start, end);
}

}  // namespace converter
