/*
 * Converts DrawingML text bodies into blocks, and the runs of a paragraph into inlines. For each
 * a:p, pptx_text_body first calls pptx_paragraph_style, which resolves the paragraph's level and
 * style from the context's default, layout and master levels, the placeholder key and the body's
 * lstStyle. pptx_run_inlines then builds the paragraph's inlines. The bullet kind decides whether
 * the paragraph becomes a plain paragraph or display math, or a pending list item. Pending items
 * accumulate until a blank or unbulleted paragraph or the end of the body, when flush_list_items
 * turns them into blocks. Hyperlinks whose target is a slide listed in ctx.slide_anchors become
 * internal links.
 */
#include "formats/pptx/text_body.h"

#include <array>
#include <string>

#include "builders/fields.h"
#include "builders/list_nesting.h"
#include "containers/xml/xml_query.h"
#include "formats/pptx/names.h"
#include "math/display_math.h"
#include "math/omml.h"
#include "model/list_numbers.h"

namespace converter {
namespace {

// Only an explicit flag_on counts; unset and off both read as false.
bool is_on(std::uint8_t flag) { return flag == flag_on; }

// A run with no a:hlinkClick, no r:id, or an id missing from the relationships gets no link.
std::optional<LinkTarget> run_link(const XmlNode& rpr, const PptxContext& ctx) {
  const XmlNode* click = xml_child(rpr.children, pptx_ns::a, "hlinkClick");
  if (!click) return std::nullopt;
  std::optional<std::string_view> id;
  for (const XmlAttribute& attr : click->attributes) {
    if (attr.name == "id" && attr.ns && *attr.ns == pptx_ns::r) id = attr.value;
  }
  if (!id) return std::nullopt;
  auto rel = ctx.relationships.find(*id);
  if (rel == ctx.relationships.end()) return std::nullopt;
  // An internal target is resolved against this part's path; if the resolved path has a slide
  // anchor, the link points inside the output.
  if (!rel->second.external) {
    if (auto resolved = resolve_reference(ctx.part_path, rel->second.target)) {
      if (auto anchor = ctx.slide_anchors.find(resolved->path); anchor != ctx.slide_anchors.end()) {
        return LinkTarget::internal(anchor->second);
      }
    }
  }
  // External targets, and internal ones that do not resolve to a known slide, go through
  // link_target_from_relationship.
  return link_target_from_relationship(rel->second.external, rel->second.target);
}

// Uses m:oMathPara when present and otherwise the run itself; several equations are separated by
// LineBreak, with none before the first.
void append_math(const XmlNode& math_run, std::vector<Inline>& out) {
  const XmlNode* container = xml_child(math_run.children, pptx_ns::m, "oMathPara");
  bool first = true;
  for (std::string& latex : omml_to_latex(container ? *container : math_run)) {
    if (!first) out.push_back(LineBreak{});
    first = false;
    out.push_back(Math{std::move(latex)});
  }
}

// Handles both a:r and a:fld; a run whose a:t is missing or cleans to empty adds nothing.
void append_run(const XmlNode& run, const PptxContext& ctx, const TextFlags& defaults, std::vector<Inline>& out) {
  const XmlNode* t = xml_child(run.children, pptx_ns::a, "t");
  std::string text = t ? clean_text(xml_text_content(t->children)) : std::string();
  if (text.empty()) return;
  const XmlNode* rpr = xml_child(run.children, pptx_ns::a, "rPr");
  // Without a:rPr, the run takes the level defaults as they are.
  if (!rpr) {
    out.push_back(Text{std::move(text), is_on(defaults.bold), is_on(defaults.italic), is_on(defaults.strike),
                       is_on(defaults.code)});
    return;
  }
  // Flags set on the run override the defaults; unset ones fall back to them.
  const TextFlags flags = merge_tristate_flags(pptx_run_flags(rpr->attributes), defaults);
  Text inline_text{std::move(text), is_on(flags.bold), is_on(flags.italic), is_on(flags.strike), is_on(defaults.code)};
  // A hyperlinked run becomes a Link holding just this one Text.
  if (auto target = run_link(*rpr, ctx)) {
    out.push_back(Link{std::move(*target), {Inline(std::move(inline_text))}});
  } else {
    out.push_back(std::move(inline_text));
  }
}

// The Period suffix yields no label, so the item keeps the list's own numbering. Other suffixes
// build an explicit label: a formatted number "3" becomes "3)" with ParenR, "(3)" with ParenBoth
// and "3" with Plain.
std::string item_label(const PptxLevelStyle& style, std::uint64_t number) {
  switch (style.suffix) {
    case PptxNumberSuffix::Period:
      return {};
    case PptxNumberSuffix::ParenR:
      return format_list_number(style.style, number) + ")";
    case PptxNumberSuffix::ParenBoth:
      return "(" + format_list_number(style.style, number) + ")";
    case PptxNumberSuffix::Plain:
      return format_list_number(style.style, number);
  }
  return {};
}

}  // namespace

// Turns a level's tristate flags into definite ones, so runs merged against them never see an
// unset value.
TextFlags pptx_default_flags(const PptxLevelStyle& style) {
  auto off_if_unset = [](std::uint8_t f) { return f == flag_on ? flag_on : flag_off; };
  return TextFlags{off_if_unset(style.flags.bold), off_if_unset(style.flags.italic),
                   off_if_unset(style.flags.strike), off_if_unset(style.flags.code)};
}

PptxParagraphStyle pptx_paragraph_style(const XmlNode& paragraph, const PptxContext& ctx,
                                        const PptxPlaceholderKey* key, const PptxListStyle& body_levels) {
  PptxParagraphStyle out;
  const XmlNode* ppr = xml_child(paragraph.children, pptx_ns::a, "pPr");
  if (ppr) {
    // A missing or unparseable lvl gives level 0; the value is not capped here.
    if (auto lvl = xml_attr_ns(ppr->attributes, pptx_ns::a, "lvl")) out.level = pptx_parse_unsigned(*lvl).value_or(0);
  }
  out.style = pptx_resolve_level_style(ctx.default_levels, ctx.layout, ctx.master, key, body_levels, out.level);
  // The paragraph's own bullet settings are overlaid last, so they win over every inherited level.
  if (ppr) pptx_overlay_level(out.style, pptx_paragraph_bullet(ppr->children));
  return out;
}

// Only a14:m, a:br, a:r and a:fld children produce inlines; every other child is ignored.
std::vector<Inline> pptx_run_inlines(std::span<const XmlNode> children, const PptxContext& ctx,
                                     const TextFlags& defaults) {
  std::vector<Inline> out;
  for (const XmlNode& c : children) {
    if (pptx_ns::is(c, pptx_ns::a14, "m")) {
      append_math(c, out);
    } else if (pptx_ns::is(c, pptx_ns::a, "br")) {
      out.push_back(LineBreak{});
    } else if (pptx_ns::is(c, pptx_ns::a, "r") || pptx_ns::is(c, pptx_ns::a, "fld")) {
      append_run(c, ctx, defaults, out);
    }
  }
  return out;
}

void pptx_text_body(std::span<const XmlNode> children, PptxContext& ctx, const PptxPlaceholderKey* key,
                    std::vector<Block>& out) {
  // The body's own lstStyle feeds the style resolution of each of its paragraphs.
  const PptxListStyle body_levels = pptx_list_style_levels(xml_child(children, pptx_ns::a, "lstStyle"));
  // Each call takes a fresh id from the shared counter, so items from two bodies carry different
  // list ids.
  ++ctx.list_counter;
  const std::uint64_t list_id = ctx.list_counter;
  struct Slot {
    bool started = false;
    std::uint64_t last = 0;
  };
  // Numbering state for levels 0 to 8: whether a number was given at that level yet, and the last
  // one.
  std::array<Slot, 9> slots{};
  std::vector<PendingListItem> pending;
  for (const XmlNode& p : children) {
    if (!pptx_ns::is(p, pptx_ns::a, "p")) continue;
    const PptxParagraphStyle ps = pptx_paragraph_style(p, ctx, key, body_levels);
    std::vector<Inline> inlines = pptx_run_inlines(p.children, ctx, pptx_default_flags(ps.style));
    // A blank paragraph ends any pending list and adds no block.
    if (inlines_blank(inlines)) {
      flush_list_items(out, pending);
      continue;
    }
    const PptxLevelStyle& style = ps.style;
    PendingListItem item;
    item.list_id = list_id;
    item.level = ps.level;
    switch (style.bullet) {
      case PptxBulletKind::Unspecified:
      case PptxBulletKind::None: {
        // An unbulleted paragraph also ends the pending list. It becomes display math when
        // display_math_from_inlines accepts it, and otherwise a paragraph.
        flush_list_items(out, pending);
        if (auto math = display_math_from_inlines(inlines)) {
          for (std::string& latex : *math) out.push_back(DisplayMath{std::move(latex)});
        } else {
          out.push_back(Paragraph{std::move(inlines)});
        }
        continue;
      }
      case PptxBulletKind::Char:
        item.style = ListStyle::Bullet;
        item.number = 0;
        break;
      case PptxBulletKind::AutoNum: {
        // Levels deeper than 8 share the slot for level 8.
        const std::size_t s = static_cast<std::size_t>(std::min<std::uint64_t>(ps.level, 8));
        std::uint64_t number = style.start;
        // A started level continues from its last number, which stays put at the maximum instead
        // of wrapping. With start 1, three level-0 items get 1, 2, 3; a level-1 item between the
        // second and third does not disturb the count.
        if (slots[s].started) number = slots[s].last == ~std::uint64_t{0} ? slots[s].last : slots[s].last + 1;
        slots[s] = Slot{true, number};
        // A number at one level restarts every deeper level. After level-0 item 2, the next
        // level-1 item starts again from its style's start.
        for (std::size_t d = s + 1; d < slots.size(); ++d) slots[d].started = false;
        item.style = style.style;
        item.number = number;
        if (std::string label = item_label(style, number); !label.empty()) item.label = std::move(label);
        break;
      }
    }
    // Each list item holds a single paragraph of the runs.
    item.blocks.push_back(Paragraph{std::move(inlines)});
    pending.push_back(std::move(item));
  }
  // Items still pending at the end of the body are emitted here.
  flush_list_items(out, pending);
}

}  // namespace converter
