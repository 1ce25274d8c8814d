#include "formats/odf/inlines.h"

#include <algorithm>
#include <string>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/drawing.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/style_resolution.h"
#include "containers/package/relationships.h"
#include "builders/fields.h"
#include "containers/xml/xml_query.h"

// Stack discipline: a span, link or note recurses once per level of element
// nesting, and content as deep as the XML parser allows must convert on a
// small stack, also with AddressSanitizer's larger frames. The recursive path
// therefore runs through small out-of-line steps that only dispatch; what
// needs locals of its own lives in helpers whose frames are gone before the
// next level is entered.

namespace converter {
namespace {

constexpr std::uint64_t max_spaces = 20;

[[gnu::noinline]] void push_text(const std::string& source, TextFlags flags, std::vector<Inline>& inlines) {
  std::string text = collapse_whitespace(source);
  if (text.empty()) return;
  Text t{std::move(text)};
  t.bold = flags.bold == flag_on;
  t.italic = flags.italic == flag_on;
  t.strike = flags.strike == flag_on;
  t.code = flags.code == flag_on;
  inlines.emplace_back(std::move(t));
}

[[gnu::noinline]] void push_spaces(const XmlNode& element, std::vector<Inline>& inlines) {
  std::uint64_t count = 1;
  if (const auto c = odf_attr(element, odf_ns::text, "c")) {
    const auto n = odf_parse_unsigned(*c);
    count = n ? std::min(*n, max_spaces) : 1;
  }
  inlines.emplace_back(Text{std::string(static_cast<std::size_t>(count), ' ')});
}

[[gnu::noinline]] void push_tab(std::vector<Inline>& inlines) { inlines.emplace_back(Text{" "}); }

[[gnu::noinline]] void push_line_break(std::vector<Inline>& inlines) { inlines.emplace_back(LineBreak{}); }

[[gnu::noinline]] void push_bookmark(const XmlNode& element, std::vector<Inline>& inlines) {
  if (auto name = odf_attr(element, odf_ns::text, "name")) inlines.emplace_back(Bookmark{std::string(*name)});
}

// The element's link target, or none when it is unusable.
std::optional<LinkTarget> link_target(const XmlNode& element) {
  const std::string_view href = odf_attr(element, odf_ns::xlink, "href").value_or("");
  if (!href.empty() && href.front() == '#') {
    // "#name|outline": the part after the bar says what kind of target it is.
    std::string_view name = href.substr(1);
    name = name.substr(0, name.find('|'));
    if (name.empty()) return std::nullopt;
    return LinkTarget::internal(percent_decode_segment(name));
  }
  if (href.empty()) return std::nullopt;
  return has_uri_scheme(href) ? LinkTarget::url(std::string(href)) : LinkTarget::relative(std::string(href));
}

[[gnu::noinline]] bool has_link_target(const XmlNode& element) { return link_target(element).has_value(); }

// The link around the content read from the element, or the content alone
// when it shows nothing. Links inside stay nested until the paragraph is
// done.
[[gnu::noinline]] void finish_link(const XmlNode& element, std::vector<Inline>& content,
                                   std::vector<Inline>& inlines) {
  if (inlines_blank(content)) {
    for (Inline& in : content) inlines.push_back(std::move(in));
    return;
  }
  inlines.emplace_back(Link{std::move(*link_target(element)), std::move(content)});
}

[[gnu::noinline]] Result<void> link_element(const XmlNode& element, OdfContext& context, TextFlags flags,
                                            std::vector<Inline>& inlines, std::vector<Block>& blocks) {
  // Without a target the content is read in place, not moved up again by
  // every link around it.
  if (!has_link_target(element)) return odf_inlines(element, context, flags, inlines, blocks);
  std::vector<Inline> content;
  Result<void> read = odf_inlines(element, context, flags, content, blocks);
  if (!read) return read;
  finish_link(element, content, inlines);
  return {};
}

// A span's own flags over the current ones.
[[gnu::noinline]] Result<void> span_flags(const XmlNode& element, const OdfStyles& styles, TextFlags& flags) {
  const auto style = odf_attr(element, odf_ns::text, "style-name");
  if (!style) return {};
  TRY_ASSIGN(const TextFlags own, odf_resolve_text_style(styles, "text", *style));
  flags = merge_tristate_flags(own, flags);
  return {};
}

[[gnu::noinline]] Result<void> span_element(const XmlNode& element, OdfContext& context, TextFlags flags,
                                            std::vector<Inline>& inlines, std::vector<Block>& blocks) {
  Result<void> resolved = span_flags(element, context.styles, flags);
  if (!resolved) return resolved;
  return odf_inlines(element, context, flags, inlines, blocks);
}

[[gnu::noinline]] Footnote start_note(const XmlNode& element, std::uint64_t number) {
  Footnote note;
  if (auto id = odf_attr(element, odf_ns::text, "id")) {
    note.id = std::string(*id);
  } else {
    note.id = "odt" + std::to_string(number);
  }
  note.endnote = odf_attr(element, odf_ns::text, "note-class") == std::optional<std::string_view>("endnote");
  return note;
}

[[gnu::noinline]] void finish_note(Footnote& note, OdfContext& context, std::vector<Inline>& inlines) {
  inlines.emplace_back(FootnoteRef{note.id});
  context.footnotes.push_back(std::move(note));
}

[[gnu::noinline]] Result<void> note_element(const XmlNode& element, OdfContext& context,
                                            std::vector<Inline>& inlines) {
  // The number is taken before the body is read, so that a note inside this
  // one's body gets a number of its own.
  Footnote note = start_note(element, context.notes_met++);
  if (const XmlNode* body = xml_child(element.children, odf_ns::text, "note-body")) {
    Result<void> read = odf_text_blocks_into(*body, context, note.blocks);
    if (!read) return read;
  }
  finish_note(note, context, inlines);
  return {};
}

enum class InlineKind : std::uint8_t {
  TextRun, Spaces, Link, Tab, Span, Note, Bookmark, LineBreak, Skipped, Frame, Shape, Transparent
};

[[gnu::noinline]] InlineKind inline_kind(const XmlNode& child) {
  if (child.is_text()) return InlineKind::TextRun;
  if (odf_in(child, odf_ns::text)) {
    const std::string& name = child.name;
    if (name == "s") return InlineKind::Spaces;
    if (name == "a") return InlineKind::Link;
    if (name == "tab") return InlineKind::Tab;
    if (name == "span") return InlineKind::Span;
    if (name == "note") return InlineKind::Note;
    if (name == "bookmark" || name == "bookmark-start") return InlineKind::Bookmark;
    if (name == "line-break") return InlineKind::LineBreak;
    // Deleted text and page breaks show nothing.
    if (name == "tracked-changes" || name == "soft-page-break") return InlineKind::Skipped;
    return InlineKind::Transparent;
  }
  // Comments are not part of the text.
  if (odf_is(child, odf_ns::office, "annotation")) return InlineKind::Skipped;
  if (odf_is(child, odf_ns::draw, "frame")) return InlineKind::Frame;
  // A shape's paragraphs stand apart like a text box's; read in line, their
  // words would run into the text around the shape.
  if (odf_is_text_shape(child)) return InlineKind::Shape;
  return InlineKind::Transparent;
}

[[gnu::noinline]] Result<void> inline_child(const XmlNode& child, OdfContext& context, TextFlags flags,
                                            std::vector<Inline>& inlines, std::vector<Block>& blocks) {
  switch (inline_kind(child)) {
    case InlineKind::TextRun: push_text(child.text(), flags, inlines); break;
    case InlineKind::Spaces: push_spaces(child, inlines); break;
    case InlineKind::Link: return link_element(child, context, flags, inlines, blocks);
    case InlineKind::Tab: push_tab(inlines); break;
    case InlineKind::Span: return span_element(child, context, flags, inlines, blocks);
    case InlineKind::Note: return note_element(child, context, inlines);
    case InlineKind::Bookmark: push_bookmark(child, inlines); break;
    case InlineKind::LineBreak: push_line_break(inlines); break;
    case InlineKind::Skipped: break;
    case InlineKind::Frame: return odf_frame(child, context, inlines, blocks);
    case InlineKind::Shape: return odf_shape_text(child, context, blocks);
    case InlineKind::Transparent: return odf_inlines(child, context, flags, inlines, blocks);
  }
  return {};
}

[[gnu::noinline]] Result<void> paragraph_flags(const XmlNode& element, const OdfStyles& styles, TextFlags& flags) {
  TRY_ASSIGN(flags, odf_paragraph_style_flags(element, styles));
  return {};
}

}  // namespace

Result<void> odf_paragraph_into(const XmlNode& element, OdfContext& context, OdfParagraph& para) {
  TextFlags flags;
  Result<void> resolved = paragraph_flags(element, context.styles, flags);
  if (!resolved) return resolved;
  Result<void> read = odf_inlines(element, context, flags, para.inlines, para.blocks);
  flatten_links(para.inlines);
  return read;
}

Result<OdfParagraph> odf_paragraph(const XmlNode& element, OdfContext& context) {
  OdfParagraph para;
  TRY(odf_paragraph_into(element, context, para));
  return para;
}

Result<void> odf_inlines(const XmlNode& element, OdfContext& context, TextFlags flags, std::vector<Inline>& inlines,
                         std::vector<Block>& blocks) {
  for (const XmlNode& child : element.children) {
    Result<void> step = inline_child(child, context, flags, inlines, blocks);
    if (!step) return step;
  }
  return {};
}

}  // namespace converter
