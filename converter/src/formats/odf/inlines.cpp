#include "formats/odf/inlines.h"

#include <algorithm>
#include <string>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/drawing.h"
#include "formats/odf/odf_names.h"
#include "formats/odf/odf_xml.h"
#include "formats/odf/style_resolution.h"
#include "package/relationships.h"
#include "shared/fields.h"
#include "xml/xml_query.h"

namespace converter {
namespace {

constexpr std::uint64_t max_spaces = 20;

Text plain_text(std::string text) { return Text{std::move(text)}; }

Text flagged_text(std::string text, TextFlags flags) {
  Text t{std::move(text)};
  t.bold = flags.bold == flag_on;
  t.italic = flags.italic == flag_on;
  t.strike = flags.strike == flag_on;
  t.code = flags.code == flag_on;
  return t;
}

std::uint64_t space_count(const XmlNode& element) {
  const auto c = odf_attr(element, odf_ns::text, "c");
  if (!c) return 1;
  const auto n = odf_parse_unsigned(*c);
  return n ? std::min(*n, max_spaces) : 1;
}

Result<void> link_element(const XmlNode& element, OdfContext& context, TextFlags flags, std::vector<Inline>& inlines,
                          std::vector<Block>& blocks) {
  std::vector<Inline> content;
  TRY(odf_inlines(element, context, flags, content, blocks));

  std::optional<LinkTarget> target;
  const std::string_view href = odf_attr(element, odf_ns::xlink, "href").value_or("");
  if (!href.empty() && href.front() == '#') {
    // "#name|outline": the part after the bar says what kind of target it is.
    std::string_view name = href.substr(1);
    name = name.substr(0, name.find('|'));
    if (!name.empty()) target = LinkTarget::internal(percent_decode_segment(name));
  } else if (!href.empty()) {
    target = has_uri_scheme(href) ? LinkTarget::url(std::string(href)) : LinkTarget::relative(std::string(href));
  }

  if (!target || inlines_blank(content)) {
    for (Inline& in : content) inlines.emplace_back(std::move(in));
    return {};
  }
  inlines.emplace_back(Link{std::move(*target), std::move(content)});
  return {};
}

Result<void> note_element(const XmlNode& element, OdfContext& context, std::vector<Inline>& inlines) {
  // The number is taken before the body is read, so that a note inside this
  // one's body gets a number of its own.
  const std::uint64_t number = context.notes_met++;
  Footnote note;
  if (auto id = odf_attr(element, odf_ns::text, "id")) {
    note.id = std::string(*id);
  } else {
    note.id = "odt" + std::to_string(number);
  }
  note.endnote = odf_attr(element, odf_ns::text, "note-class") == std::optional<std::string_view>("endnote");
  if (const XmlNode* body = xml_child(element.children, odf_ns::text, "note-body")) {
    TRY_ASSIGN(note.blocks, odf_text_blocks(*body, context));
  }
  inlines.emplace_back(FootnoteRef{note.id});
  context.footnotes.emplace_back(std::move(note));
  return {};
}

Result<void> text_child(const XmlNode& child, OdfContext& context, TextFlags flags, std::vector<Inline>& inlines,
                        std::vector<Block>& blocks) {
  const std::string& name = child.name;
  if (name == "s") {
    inlines.emplace_back(plain_text(std::string(space_count(child), ' ')));
  } else if (name == "a") {
    return link_element(child, context, flags, inlines, blocks);
  } else if (name == "tab") {
    inlines.emplace_back(plain_text(" "));
  } else if (name == "span") {
    if (auto style = odf_attr(child, odf_ns::text, "style-name")) {
      TRY_ASSIGN(const TextFlags own, odf_resolve_text_style(context.styles, "text", *style));
      flags = merge_tristate_flags(own, flags);
    }
    return odf_inlines(child, context, flags, inlines, blocks);
  } else if (name == "note") {
    return note_element(child, context, inlines);
  } else if (name == "bookmark" || name == "bookmark-start") {
    if (auto bookmark = odf_attr(child, odf_ns::text, "name")) inlines.emplace_back(Bookmark{std::string(*bookmark)});
  } else if (name == "line-break") {
    inlines.emplace_back(LineBreak{});
  } else if (name == "tracked-changes" || name == "soft-page-break") {
    // Deleted text and page breaks show nothing.
  } else {
    return odf_inlines(child, context, flags, inlines, blocks);
  }
  return {};
}

}  // namespace

Result<OdfParagraph> odf_paragraph(const XmlNode& element, OdfContext& context) {
  TRY_ASSIGN(const TextFlags flags, odf_paragraph_style_flags(element, context.styles));
  OdfParagraph para;
  TRY(odf_inlines(element, context, flags, para.inlines, para.blocks));
  return para;
}

Result<void> odf_inlines(const XmlNode& element, OdfContext& context, TextFlags flags, std::vector<Inline>& inlines,
                         std::vector<Block>& blocks) {
  for (const XmlNode& child : element.children) {
    if (child.is_text()) {
      std::string text = collapse_whitespace(child.text());
      if (!text.empty()) inlines.emplace_back(flagged_text(std::move(text), flags));
      continue;
    }
    if (odf_in(child, odf_ns::text)) {
      TRY(text_child(child, context, flags, inlines, blocks));
    } else if (odf_is(child, odf_ns::office, "annotation")) {
      // Comments are not part of the text.
    } else if (odf_is(child, odf_ns::draw, "frame")) {
      TRY(odf_frame(child, context, inlines, blocks));
    } else {
      TRY(odf_inlines(child, context, flags, inlines, blocks));
    }
  }
  return {};
}

}  // namespace converter
