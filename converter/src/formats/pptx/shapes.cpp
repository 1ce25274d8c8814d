/*
 * Turns a slide's shape tree into blocks in drawing order. pptx_walk_shapes visits a container's
 * children with an explicit stack and sends each one to a handler: text shapes to text_shape,
 * pictures to picture, and graphic frames to pptx_table. Groups and chosen markup-compatibility
 * branches are pushed onto the stack, so their children are visited in place. text_shape reads the
 * placeholder key and drops date, footer and slide-number placeholders. Title-like placeholders go
 * to title_heading, which folds all their non-blank paragraphs into one level-2 heading. Other
 * text bodies go to pptx_text_body.
 */
#include "formats/pptx/shapes.h"

#include <string>

#include "base/text/white_space.h"
#include "containers/xml/xml_query.h"
#include "formats/ooxml/drawing/package_asset.h"
#include "formats/pptx/graphic_frame.h"
#include "formats/pptx/names.h"
#include "formats/pptx/text_body.h"

namespace converter {
namespace {

// Each paragraph is styled through the placeholder key's inheritance and built with the level's
// default flags. clear_emphasis then receives those same defaults. Two non-blank paragraphs "A"
// and "B" become the inlines A, LineBreak, B inside a single heading.
void title_heading(const XmlNode& body, PptxContext& ctx, const PptxPlaceholderKey& key, std::vector<Block>& out) {
  const PptxListStyle body_levels = pptx_list_style_levels(xml_child(body.children, pptx_ns::a, "lstStyle"));
  std::vector<Inline> content;
  bool any = false;
  for (const XmlNode& p : body.children) {
    if (!pptx_ns::is(p, pptx_ns::a, "p")) continue;
    const PptxParagraphStyle ps = pptx_paragraph_style(p, ctx, &key, body_levels);
    const TextFlags defaults = pptx_default_flags(ps.style);
    std::vector<Inline> inlines = pptx_run_inlines(p.children, ctx, defaults);
    // Blank paragraphs are skipped before `any` is set, so no break leads the heading or doubles
    // between paragraphs.
    if (inlines_blank(inlines)) continue;
    clear_emphasis(inlines, defaults);
    if (any) content.push_back(LineBreak{});
    any = true;
    for (Inline& in : inlines) content.push_back(std::move(in));
  }
  // A title whose paragraphs are all blank yields no heading at all.
  if (!any) return;
  std::string anchor = inlines_plain_text(content);
  // The anchor is the plain text of the joined content, line breaks included as the plain-text
  // helper renders them.
  out.push_back(Heading{std::move(content), std::move(anchor), 2});
}

void text_shape(const XmlNode& shape, PptxContext& ctx, std::vector<Block>& out) {
  std::optional<PptxPlaceholderKey> key;
  if (const XmlNode* ph = xml_find_descendant(shape.children, pptx_ns::p, "ph")) {
    // A p:ph with no type attribute counts as a "body" placeholder; idx stays empty unless
    // present.
    key = PptxPlaceholderKey{std::string(xml_attr_ns(ph->attributes, pptx_ns::p, "type").value_or("body")),
                             std::nullopt};
    if (auto idx = xml_attr_ns(ph->attributes, pptx_ns::p, "idx")) key->idx = std::string(*idx);
    // Date, footer and slide-number placeholders contribute nothing, even when they hold text.
    if (key->type == "dt" || key->type == "ftr" || key->type == "sldNum") return;
  }
  const XmlNode* body = xml_child(shape.children, pptx_ns::p, "txBody");
  if (!body) return;
  // Title-like placeholders become a heading; every other body, placeholder or not, is passed on
  // with the key or a null pointer.
  if (key && pptx_title_like(key->type)) return title_heading(*body, ctx, *key, out);
  pptx_text_body(body->children, ctx, key ? &*key : nullptr, out);
}

// Returns the first attribute with this local name in the relationships namespace, or nothing.
std::optional<std::string_view> r_attr(const XmlNode& node, std::string_view name) {
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == name && a.ns && *a.ns == pptx_ns::r) return a.value;
  }
  return std::nullopt;
}

Result<void> picture(const XmlNode& pic, PptxContext& ctx, std::vector<Block>& out) {
  std::string alt;
  if (const XmlNode* nv = xml_find_descendant(pic.children, pptx_ns::p, "cNvPr")) {
    if (auto descr = xml_attr_ns(nv->attributes, pptx_ns::p, "descr")) alt = clean_text(*descr);
  }
  std::optional<ImageSource> src;
  if (const XmlNode* blip = xml_find_descendant(pic.children, pptx_ns::a, "blip")) {
    auto id = r_attr(*blip, "embed");
    // An embedded image id is preferred; a linked one is used only when there is no r:embed.
    if (!id) id = r_attr(*blip, "link");
    if (id) {
      // A failure from add_package_asset aborts the picture and propagates up through the walk.
      TRY_ASSIGN(src, add_package_asset(ctx.package, ctx.relationships, ctx.part_path, ctx.assets, *id));
    }
  }
  // A picture is dropped only when it has neither a source nor non-blank alt text; alt text alone
  // still yields an image without a source.
  if (!src && kolvex::trim_white_space(alt).empty()) return {};
  // The image is wrapped in its own paragraph block.
  out.push_back(Paragraph{{Inline(Image{std::move(alt), std::move(src)})}});
  return {};
}

}  // namespace

// Groups and choices nest as deep as the XML does: the walk keeps its own
// stack of containers instead of recursing.
Result<void> pptx_walk_shapes(const XmlNode& container, PptxContext& ctx, std::vector<Block>& out) {
  // One container being walked and the index of its next child to visit.
  struct Frame {
    const XmlNode* node;
    std::size_t next = 0;
  };
  std::vector<Frame> stack{{&container, 0}};
  while (!stack.empty()) {
    // `top` is not used after a push, because push_back may reallocate the stack.
    Frame& top = stack.back();
    if (top.next >= top.node->children.size()) {
      stack.pop_back();
      continue;
    }
    // The index is advanced before the child is handled, so a pushed group returns to this frame
    // just after itself.
    const XmlNode& child = top.node->children[top.next++];
    if (!child.is_element() || !child.ns) continue;
    if (pptx_ns::is(child, pptx_ns::mc, "AlternateContent")) {
      // When no branch is selected, the whole mc:AlternateContent contributes nothing.
      if (const XmlNode* chosen = select_alternate_content(child.children, pptx_understood_namespaces)) {
        stack.push_back({chosen, 0});
      }
      continue;
    }
    if (*child.ns != pptx_ns::p) continue;
    // Connector shapes are handled exactly like ordinary shapes.
    if (child.name == "sp" || child.name == "cxnSp") {
      text_shape(child, ctx, out);
    } else if (child.name == "pic") {
      // Only pictures and graphic frames can fail the walk; text_shape returns no error.
      TRY(picture(child, ctx, out));
    } else if (child.name == "grpSp") {
      stack.push_back({&child, 0});
    } else if (child.name == "graphicFrame") {
      // A graphic frame is handed to pptx_table with its children.
      TRY(pptx_table(child.children, ctx, out));
    }
  }
  return {};
}

}  // namespace converter
