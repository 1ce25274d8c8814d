#include "formats/docx/paragraph.h"

#include <algorithm>
#include <limits>

#include "formats/docx/docx_xml.h"
#include "shared/inline_utils.h"
#include "formats/docx/inlines.h"
#include "formats/docx/run_flags.h"
#include "shared/lists/markers.h"

namespace converter {
namespace {

// A heading opinion: no answer, a level, or explicitly not a heading.
struct HeadingAnswer {
  bool answered = false;
  bool heading = false;
  std::uint8_t level = 0;
};

HeadingAnswer outline_answer(std::uint8_t v) {
  if (v < 9) return {true, true, static_cast<std::uint8_t>(v + 1)};
  return {true, false, 0};
}

std::optional<std::uint8_t> outline_level(const XmlNode* ppr) {
  const auto raw = w_child_val(ppr, "outlineLvl");
  return raw ? parse_decimal_u8(*raw) : std::nullopt;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

// Walks the basedOn chain from style_id and returns the first answer of
// `test`; a chain that returns to a style fails.
template <class Answer, class Test>
Result<std::optional<Answer>> walk_styles(const DocxStyleMap& styles, std::string_view style_id, Test test) {
  std::size_t steps = 0;
  const DocxStyleEntry* entry = styles.find(style_id);
  while (entry) {
    if (++steps > styles.styles.size()) return unexpected(style_cycle_error(docx_repeated_style(styles, style_id)));
    if (std::optional<Answer> answer = test(*entry)) return answer;
    entry = entry->based_on ? styles.find(*entry->based_on) : nullptr;
  }
  return std::optional<Answer>{};
}

std::optional<HeadingAnswer> heading_test(const DocxStyleEntry& entry) {
  if (const auto name = w_child_val(entry.element, "name")) {
    const std::string lower = ascii_lower(*name);
    if (lower.size() >= 8 && lower.compare(0, 8, "heading ") == 0) {
      if (const auto level = parse_decimal_u8(trim_unicode_whitespace(std::string_view(lower).substr(8)))) {
        return HeadingAnswer{true, true, *level};
      }
    } else if (lower == "title") {
      return HeadingAnswer{true, true, 1};
    }
  }
  if (const auto v = outline_level(w_child(entry.element, "pPr"))) return outline_answer(*v);
  return std::nullopt;
}

std::optional<BlockStyle> block_style_test(const DocxStyleEntry& entry) {
  const auto name = w_child_val(entry.element, "name");
  if (!name) return std::nullopt;
  const BlockStyle style = block_style_from_style_name(*name);
  if (style == BlockStyle::None) return std::nullopt;
  return style;
}

std::optional<std::uint64_t> style_num_id(const DocxStyleEntry& entry) {
  const auto raw = w_child_val(w_child(w_child(entry.element, "pPr"), "numPr"), "numId");
  return raw ? parse_decimal_u64(*raw) : std::nullopt;
}

std::uint64_t saturating_increment(std::uint64_t v) {
  return v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1;
}

ListStyle list_style(std::uint8_t code) { return static_cast<ListStyle>(code); }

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
  const DocxStyleMap& styles = ctx.styles;
  const XmlNode* ppr = w_child(p, "pPr");
  const auto style_id = w_child_val(ppr, "pStyle");

  HeadingAnswer heading;
  if (const auto v = outline_level(ppr)) heading = outline_answer(*v);

  BlockStyle block_style = BlockStyle::None;
  if (style_id) {
    TRY_ASSIGN(const auto walked, walk_styles<HeadingAnswer>(styles, *style_id, heading_test));
    if (!heading.answered && walked) heading = *walked;
    TRY_ASSIGN(const auto styled, walk_styles<BlockStyle>(styles, *style_id, block_style_test));
    if (styled) block_style = *styled;
  }

  // Numbering instance and level.
  const XmlNode* num_pr = w_child(ppr, "numPr");
  std::optional<std::uint64_t> num_id;
  if (const auto raw = w_child_val(num_pr, "numId")) num_id = parse_decimal_u64(*raw);
  std::optional<std::uint64_t> own_level;
  if (const auto raw = w_child_val(num_pr, "ilvl")) own_level = parse_decimal_u64(*raw);
  if (!num_id && style_id) {
    TRY_ASSIGN(num_id, walk_styles<std::uint64_t>(styles, *style_id, style_num_id));
  }
  const ConcreteNumbering* def = nullptr;
  if (num_id && *num_id != 0) {
    if (const auto it = ctx.numbering.find(*num_id); it != ctx.numbering.end()) def = &it->second;
  }
  std::uint64_t level = own_level.value_or(0);
  if (def && !own_level && style_id) {
    auto linked = [def](const DocxStyleEntry& entry) -> std::optional<std::uint64_t> {
      const auto id = w_attr(*entry.element, "styleId");
      if (!id) return std::nullopt;
      for (std::size_t k = 0; k < numbering_level_count; ++k) {
        if (def->level_styles[k] && *def->level_styles[k] == *id) return k;
      }
      return std::nullopt;
    };
    TRY_ASSIGN(const auto found, walk_styles<std::uint64_t>(styles, *style_id, linked));
    level = found.value_or(0);
  }

  std::optional<NumberedEntry> entry;
  if (def) {
    const std::size_t l = static_cast<std::size_t>(std::min<std::uint64_t>(level, numbering_level_count - 1));
    const NumberingLevel& lvl = def->levels[l];
    if (lvl.style == 0) {
      entry = NumberedEntry{*num_id, level, ListStyle::Bullet, 0, std::nullopt, false};
    } else if (lvl.style != numbering_style_none) {
      ListCounters& counters = ctx.list_counters[*num_id];
      if (!counters.started[l] || counters.restart[l]) {
        counters.values[l] = lvl.start;
        counters.started[l] = true;
        counters.restart[l] = false;
      } else {
        counters.values[l] = saturating_increment(counters.values[l]);
      }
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

  DocxChainFlags chain;
  if (style_id) {
    TRY_ASSIGN(chain, docx_style_run_flags(styles, *style_id));
  }
  const TextFlags base = apply_style_toggles(chain, docx_default_flags(styles));

  DocxParagraphKind kind;
  kind.base_flags = base;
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
  TRY(ctx.budget.status());
  return out;
}

}  // namespace converter
