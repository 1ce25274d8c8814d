#include "formats/odf/drawing.h"

#include <array>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/tables.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"
#include "builders/fields.h"
#include "model/inlines.h"
#include "math/latex_builder.h"
#include "math/mathml.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

constexpr std::array<std::string_view, 8> text_shapes = {"rect",    "path",      "line",      "ellipse",
                                                         "polygon", "caption",   "connector", "custom-shape"};

constexpr std::array<std::string_view, 4> hidden_classes = {"header", "footer", "date-time", "page-number"};

template <std::size_t N>
bool one_of(std::string_view value, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    if (value == name) return true;
  }
  return false;
}

void append_blocks(std::vector<Block>& out, std::vector<Block>&& more) {
  for (Block& block : more) out.emplace_back(std::move(block));
}

[[gnu::noinline]] bool hidden_frame(const XmlNode& frame) {
  return one_of(odf_attr(frame, odf_ns::presentation, "class").value_or(""), hidden_classes);
}

[[gnu::noinline]] Result<void> notes_element(const XmlNode& notes, OdfContext& context, OdfPageBlocks& page) {
  for (const XmlNode& node : xml_descendants(notes.children)) {
    // The notes page has its own header, footer and page-number fields.
    if (!odf_is(node, odf_ns::draw, "frame") || hidden_frame(node)) continue;
    if (const XmlNode* box = xml_child(node.children, odf_ns::draw, "text-box")) {
      Result<void> read = odf_text_blocks_into(*box, context, page.notes);
      if (!read) return read;
    }
  }
  return {};
}

[[gnu::noinline]] bool shape_has_text(const XmlNode& shape) {
  for (const XmlNode& child : shape.children) {
    if (odf_is(child, odf_ns::text, "p") || odf_is(child, odf_ns::text, "list")) return true;
  }
  return false;
}

[[gnu::noinline]] Result<void> page_object(const XmlNode& object, OdfContext& context, std::vector<Block>& blocks,
                                           bool& done) {
  TRY_ASSIGN(std::optional<std::string> latex, odf_formula_object(context, object));
  if (latex) {
    blocks.emplace_back(DisplayMath{std::move(*latex)});
    done = true;
  }
  return {};
}

[[gnu::noinline]] void finish_page_image(std::vector<Inline>& inlines, std::vector<Block>& inner,
                                         std::vector<Block>& blocks) {
  if (!inlines_blank(inlines)) blocks.emplace_back(Paragraph{std::move(inlines)});
  append_blocks(blocks, std::move(inner));
}

[[gnu::noinline]] Result<void> page_image(const XmlNode& frame, OdfContext& context, std::vector<Block>& blocks) {
  std::vector<Inline> inlines;
  std::vector<Block> inner;
  Result<void> read = odf_frame(frame, context, inlines, inner);
  if (!read) return read;
  finish_page_image(inlines, inner, blocks);
  return {};
}

// One child of a frame on a page; `done` ends the frame's walk.
enum class FramePart : std::uint8_t { TextBox, Table, Object, Image, Other };

[[gnu::noinline]] FramePart frame_part(const XmlNode& child) {
  if (odf_is(child, odf_ns::draw, "text-box")) return FramePart::TextBox;
  if (odf_is(child, odf_ns::table, "table")) return FramePart::Table;
  if (odf_is(child, odf_ns::draw, "object")) return FramePart::Object;
  if (odf_is(child, odf_ns::draw, "image")) return FramePart::Image;
  return FramePart::Other;
}

[[gnu::noinline]] Result<void> page_frame_child(const XmlNode& child, const XmlNode& frame, OdfContext& context,
                                                std::vector<Block>& blocks, bool& done) {
  switch (frame_part(child)) {
    case FramePart::TextBox: return odf_text_blocks_into(child, context, blocks);
    case FramePart::Table: return odf_table_into(child, context, blocks);
    case FramePart::Object: return page_object(child, context, blocks, done);
    case FramePart::Image: done = true; return page_image(frame, context, blocks);
    case FramePart::Other: break;
  }
  return {};
}

[[gnu::noinline]] void finish_page_frame(const XmlNode& frame, std::vector<Block>& blocks, OdfPageBlocks& page) {
  if (odf_attr(frame, odf_ns::presentation, "class") == std::optional<std::string_view>("title")) {
    odf_title_headings(std::move(blocks), page.title);
  } else {
    append_blocks(page.body, std::move(blocks));
  }
}

[[gnu::noinline]] Result<void> page_frame(const XmlNode& frame, OdfContext& context, OdfPageBlocks& page) {
  if (hidden_frame(frame)) return {};
  std::vector<Block> blocks;
  bool done = false;
  for (const XmlNode& child : frame.children) {
    Result<void> step = page_frame_child(child, frame, context, blocks, done);
    if (!step) return step;
    if (done) break;
  }
  finish_page_frame(frame, blocks, page);
  return {};
}

enum class PageKind : std::uint8_t { Notes, Group, Frame, Shape, Other };

[[gnu::noinline]] PageKind page_kind(const XmlNode& child) {
  if (odf_is(child, odf_ns::presentation, "notes")) return PageKind::Notes;
  if (!odf_in(child, odf_ns::draw)) return PageKind::Other;
  if (child.name == "g") return PageKind::Group;
  if (child.name == "frame") return PageKind::Frame;
  if (odf_is_text_shape(child)) return PageKind::Shape;
  return PageKind::Other;
}

[[gnu::noinline]] Result<void> page_child(const XmlNode& child, OdfContext& context, OdfPageBlocks& page) {
  switch (page_kind(child)) {
    case PageKind::Notes: return notes_element(child, context, page);
    case PageKind::Group: return odf_draw_page(child, context, page);
    case PageKind::Frame: return page_frame(child, context, page);
    case PageKind::Shape: return odf_shape_text(child, context, page.body);
    case PageKind::Other: break;
  }
  return {};
}

// The alternative text: the first svg:title below the frame, trimmed, even
// when blank; else the first svg:desc; else nothing.
std::string frame_alt_text(const XmlNode& frame) {
  const XmlNode* source = xml_find_descendant(frame.children, odf_ns::svg, "title");
  if (!source) source = xml_find_descendant(frame.children, odf_ns::svg, "desc");
  if (!source) return {};
  return std::string(trim_white_space(xml_text_content(source->children)));
}

void push_alt_only(std::string alt, std::vector<Inline>& inlines) {
  if (!alt.empty()) inlines.emplace_back(Image{std::move(alt), std::nullopt});
}

[[gnu::noinline]] Result<void> frame_picture(const XmlNode& frame, OdfContext& context,
                                             std::vector<Inline>& inlines) {
  std::string alt = frame_alt_text(frame);
  const XmlNode* image = xml_find_descendant(frame.children, odf_ns::draw, "image");
  const std::string_view href = image ? odf_attr(*image, odf_ns::xlink, "href").value_or("") : "";
  if (href.empty()) {
    push_alt_only(std::move(alt), inlines);
    return {};
  }
  if (has_uri_scheme(href)) {
    inlines.emplace_back(Image{std::move(alt), ImageSource::from_url(std::string(href))});
    return {};
  }
  auto ref = resolve_reference("content.xml", href);
  if (!ref) {
    push_alt_only(std::move(alt), inlines);
    return {};
  }
  TRY_ASSIGN(std::optional<SharedBytes> bytes, read_optional_entry(context.package, ref->path));
  if (!bytes || !*bytes) {
    push_alt_only(std::move(alt), inlines);
    return {};
  }
  TRY_ASSIGN(const std::size_t index,
             add_asset(context.assets, mime_type_for_extension(ref->path), ref->path, std::move(*bytes)));
  inlines.emplace_back(Image{std::move(alt), ImageSource::from_asset(index)});
  return {};
}

[[gnu::noinline]] const XmlNode* first_child(const XmlNode& frame, FramePart part) {
  for (const XmlNode& child : frame.children) {
    if (frame_part(child) == part) return &child;
  }
  return nullptr;
}

// A formula, else the replacement picture of the object.
[[gnu::noinline]] Result<void> frame_object(const XmlNode& frame, const XmlNode& object, OdfContext& context,
                                            std::vector<Inline>& inlines) {
  TRY_ASSIGN(std::optional<std::string> latex, odf_formula_object(context, object));
  if (latex) {
    inlines.emplace_back(Math{std::move(*latex)});
    return {};
  }
  return frame_picture(frame, context, inlines);
}

}  // namespace

bool odf_is_text_shape(const XmlNode& node) {
  return odf_in(node, odf_ns::draw) && one_of(std::string_view(node.name), text_shapes);
}

Result<void> odf_shape_text(const XmlNode& shape, OdfContext& context, std::vector<Block>& blocks) {
  if (!shape_has_text(shape)) return {};
  return odf_text_blocks_into(shape, context, blocks);
}

std::optional<std::string> mathml_children_to_latex(std::span<const XmlNode> children) {
  LatexBuilder builder;
  for (const XmlNode& child : children) {
    if (child.is_element()) mathml_to_latex(child, builder);
  }
  std::string latex = normalize_latex(builder.latex);
  if (latex.empty()) return std::nullopt;
  return latex;
}

namespace {

Result<std::optional<std::string>> formula_latex(OdfContext& context, const XmlNode& object) {
  if (const XmlNode* math = xml_child(object.children, odf_ns::mathml, "math")) {
    return mathml_children_to_latex(math->children);
  }
  const std::string_view href = odf_attr(object, odf_ns::xlink, "href").value_or("");
  if (href.empty() || has_uri_scheme(href)) return std::optional<std::string>();
  auto ref = resolve_reference("content.xml", std::string(href) + "/content.xml");
  if (!ref) return std::optional<std::string>();
  // Objects may share a sub-document; each one is parsed once.
  if (auto hit = context.formula_parts.find(ref->path); hit != context.formula_parts.end()) return hit->second;
  TRY_ASSIGN(std::optional<XmlNode> part, read_xml_part(context.package, ref->path));
  std::optional<std::string> latex;
  if (part) {
    if (const XmlNode* math = xml_find_descendant(part->children, odf_ns::mathml, "math")) {
      latex = mathml_children_to_latex(math->children);
    }
  }
  context.formula_parts.emplace(std::move(ref->path), latex);
  return latex;
}

}  // namespace

// Every frame that shows a formula is charged for its copy of the LaTeX.
Result<std::optional<std::string>> odf_formula_object(OdfContext& context, const XmlNode& object) {
  TRY_ASSIGN(std::optional<std::string> latex, formula_latex(context, object));
  if (latex) TRY(context.budget.charge(latex->size() + output_item_bytes, "formulas"));
  return latex;
}

void odf_title_headings(std::vector<Block> blocks, std::vector<Block>& title) {
  std::vector<Inline> content;
  bool first = true;
  for (Block& block : blocks) {
    auto* para = std::get_if<Paragraph>(&block);
    if (!para || inlines_blank(para->content)) continue;
    if (!first) content.emplace_back(LineBreak{});
    first = false;
    for (Inline& in : para->content) content.emplace_back(std::move(in));
  }
  if (first) return;
  Heading heading;
  heading.level = 2;
  heading.anchor = inlines_plain_text(content);
  heading.content = std::move(content);
  title.emplace_back(std::move(heading));
}

Result<void> odf_frame(const XmlNode& frame, OdfContext& context, std::vector<Inline>& inlines,
                       std::vector<Block>& blocks) {
  if (const XmlNode* box = first_child(frame, FramePart::TextBox)) return odf_text_blocks_into(*box, context, blocks);
  if (const XmlNode* object = first_child(frame, FramePart::Object)) {
    return frame_object(frame, *object, context, inlines);
  }
  return frame_picture(frame, context, inlines);
}

Result<void> odf_draw_page(const XmlNode& node, OdfContext& context, OdfPageBlocks& page) {
  for (const XmlNode& child : node.children) {
    Result<void> step = page_child(child, context, page);
    if (!step) return step;
  }
  return {};
}

}  // namespace converter
