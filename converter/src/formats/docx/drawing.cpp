/*
 * Converts drawings found in runs into the paragraph's builder. docx_drawing first gathers the
 * text boxes; if there are any, each box is walked as a container through docx_body_to_blocks and
 * their blocks are pushed as one block piece. Otherwise graphic tries a chart, a diagram, an
 * embedded object, then a DrawingML or VML picture, and stops at the first one it finds. Charts
 * and diagrams are converted once per resolved part and cached in related_parts, and every
 * placement is charged to the budget. Pictures and object payloads go into the asset store.
 */
#include "formats/docx/drawing.h"


#include "formats/docx/body.h"
#include "formats/docx/names.h"
#include "model/inlines.h"
#include "formats/ooxml/drawing/chart.h"
#include "formats/ooxml/drawing/diagram.h"
#include "formats/ooxml/drawing/package_asset.h"
#include "formats/ooxml/drawing/walk.h"
#include "containers/xml/xml_parser.h"

namespace converter {
namespace {

// The first element below `root` (document order, root's children and
// their descendants) with that name and namespace and a relationships
// attribute of the given local name; the attribute's value comes along.
struct RelRef {
  const XmlNode* element = nullptr;
  // A view into the matched attribute's value, valid while the tree lives.
  std::string_view id;
};

RelRef find_with_rel(const XmlNode& root, std::string_view ns, std::string_view local,
                     std::initializer_list<std::string_view> attrs) {
  RelRef found;
  walk_elements(root.children, [&](const XmlNode& n) {
    // Once a match is found, every later visit returns false at once, so the first element in walk
    // order is kept.
    if (found.element) return false;
    if (is_element(n, ns, local)) {
      // The attributes are tried in the order given; an element of the right name but with none of
      // them is walked into.
      for (std::string_view attr : attrs) {
        if (const auto id = r_attr(n, attr)) {
          found = {&n, *id};
          return false;
        }
      }
    }
    return true;
  });
  return found;
}

std::optional<std::string_view> attr_ns(const XmlNode& element, std::string_view ns, std::string_view local) {
  // An attribute in the given namespace wins; failing that, one of the same local name without a
  // namespace is used.
  for (const XmlAttribute& a : element.attributes) {
    if (a.name == local && a.ns && *a.ns == ns) return std::string_view(a.value);
  }
  for (const XmlAttribute& a : element.attributes) {
    if (a.name == local && !a.ns) return std::string_view(a.value);
  }
  return std::nullopt;
}

// True for an empty or whitespace-only string.
bool blank(std::string_view s) { return trim_white_space(s).empty(); }

using PartConverter = std::vector<Block> (*)(const std::vector<XmlNode>&, OutputBudget&);

// A related XML part turned into blocks; nothing when the part is missing
// or not well-formed.
Result<std::vector<Block>> convert_related_part(DocxContext& ctx, std::string_view id, PartConverter convert) {
  // A resolution error propagates; a target that resolves to no part gives no blocks.
  TRY_ASSIGN(auto part, resolve_part_target(ctx.package, ctx.relationships, ctx.part_path, id));
  if (!part) return std::vector<Block>{};
  auto root = parse_xml(*part->bytes);
  if (!root) {
    // Only a resource-limit error stops the conversion; any other parse failure yields no blocks.
    if (root.error().kind() == ConvertError::Kind::ResourceLimit) return unexpected(std::move(root).error());
    return std::vector<Block>{};
  }
  return convert(root->children, ctx.budget);
}

// The blocks of a related part (chart or diagram data). A document may draw
// one part many times: it is read and converted at its first reference, and
// each reference is charged for the copy it places.
Result<void> related_part_blocks(DocxInlineBuilder& b, std::string_view kind, std::string_view id,
                                 PartConverter convert) {
  DocxContext& ctx = b.context;
  const auto rel = ctx.relationships.find(id);
  // Unknown or external relationships, and targets that do not resolve, place nothing and raise no
  // error.
  if (rel == ctx.relationships.end() || rel->second.external) return {};
  auto ref = resolve_reference(ctx.part_path, rel->second.target);
  if (!ref) return {};
  // For example, kind charts and a resolved path word/charts/chart1.xml give the key
  // charts:word/charts/chart1.xml. Two relationship ids that resolve to one part share an entry.
  std::string key(kind);
  key += ':';
  key += ref->path;
  auto hit = ctx.related_parts.find(key);
  if (hit == ctx.related_parts.end()) {
    TRY_ASSIGN(std::vector<Block> blocks, convert_related_part(ctx, id, convert));
    // The converter returns plain blocks, so an overrun it recorded in the budget is checked for
    // here.
    TRY(ctx.budget.status());
    const std::uint64_t bytes = blocks_output_bytes(blocks);
    // Empty results are cached too, so a missing or malformed part is read only once.
    hit = ctx.related_parts.emplace(std::move(key), DocxRelatedPart{std::move(blocks), bytes}).first;
  }
  const DocxRelatedPart& part = hit->second;
  if (part.blocks.empty()) return {};
  // Each reference pays for its copy before the blocks are pushed.
  TRY(ctx.budget.charge(part.output_bytes, kind));
  push_blocks(b, part.blocks);
  return {};
}

Result<void> picture(DocxInlineBuilder& b, std::string_view id, const std::string& alt, bool& placed) {
  DocxContext& ctx = b.context;
  TRY_ASSIGN(auto source, add_package_asset(ctx.package, ctx.relationships, ctx.part_path, ctx.asset_store, id));
  // When no asset is made, placed stays false, so the caller can fall back to alt text alone.
  if (!source) return {};
  push_inline(b, Image{alt, std::move(*source)});
  placed = true;
  return {};
}

}  // namespace

void docx_find_textbox(const XmlNode& element, std::vector<const XmlNode*>& out) {
  walk_elements(element.children, [&](const XmlNode& n) {
    // Returning false does not descend into a markup-compatibility fallback. A found box is not
    // searched further: boxes nested inside it are left to that box's own conversion.
    if (is_element(n, docx_ns::mc, "Fallback")) return false;
    if (is_w(n, "txbxContent")) {
      out.push_back(&n);
      return false;
    }
    return true;
  });
}

Result<std::size_t> add_ole_asset(AssetStore& store, std::string mime, std::string name,
                                  std::span<const std::uint8_t> payload) {
  return add_asset(store, std::move(mime), std::move(name), payload);
}

// Charts, diagrams, embedded objects and pictures: everything of a drawing
// but its text boxes, none of which re-enters the walker.
[[gnu::noinline]] static Result<void> graphic(DocxInlineBuilder& b, const XmlNode& element) {
  DocxContext& ctx = b.context;
  std::string alt;
  if (const XmlNode* doc_pr = find_element(element.children, docx_ns::wp, "docPr")) {
    // The alt text is the cleaned wp:descr of wp:docPr, and stays empty if that is absent.
    if (const auto descr = attr_ns(*doc_pr, docx_ns::wp, "descr")) alt = clean_text(*descr);
  }

  // A chart takes the whole drawing: a picture stored next to it is not placed.
  if (const RelRef chart = find_with_rel(element, docx_ns::c, "chart", {"id"}); chart.element) {
    PartConverter convert = [](const std::vector<XmlNode>& nodes, OutputBudget& budget) {
      return chart_to_table(nodes, budget);
    };
    return related_part_blocks(b, "charts", chart.id, convert);
  }
  // The r:dm attribute of dgm:relIds names the diagram data part.
  if (const RelRef diagram = find_with_rel(element, docx_ns::dgm, "relIds", {"dm"}); diagram.element) {
    PartConverter convert = [](const std::vector<XmlNode>& nodes, OutputBudget&) { return diagram_text(nodes); };
    return related_part_blocks(b, "diagrams", diagram.id, convert);
  }

  if (const XmlNode* ole = find_element(element.children, docx_ns::o, "OLEObject")) {
    std::string label = alt;
    if (blank(label)) {
      // For example, with no alt text and no ProgID attribute, the label becomes Embedded object:
      // object.
      label = "Embedded object: " + std::string(attr_ns(*ole, docx_ns::o, "ProgID").value_or("object"));
    }
    std::optional<ImageSource> src;
    if (const auto id = r_attr(*ole, "id")) {
      TRY_ASSIGN(auto part, resolve_part_target(ctx.package, ctx.relationships, ctx.part_path, *id));
      // The payload is stored under the OLE MIME type, named by its part path. Without an id or a
      // resolvable part, the label is still placed as an image without a source.
      if (part) {
        TRY_ASSIGN(const std::size_t index,
                   add_ole_asset(ctx.asset_store, "application/vnd.ms-ole-object", part->path, *part->bytes));
        src = ImageSource::from_asset(index);
      }
    }
    push_inline(b, Image{std::move(label), std::move(src)});
    return {};
  }

  bool placed = false;
  // On a blip, embed is tried before link; VML imagedata is consulted only when no blip is found.
  const RelRef blip = find_with_rel(element, docx_ns::a, "blip", {"embed", "link"});
  if (blip.element) {
    TRY(picture(b, blip.id, alt, placed));
  } else if (const RelRef vml = find_with_rel(element, docx_ns::v, "imagedata", {"id"}); vml.element) {
    TRY(picture(b, vml.id, alt, placed));
  }
  // If no picture was placed, a non-blank description still gives a sourceless image that keeps
  // the alt text.
  if (!placed && !blank(alt)) push_inline(b, Image{std::move(alt), std::nullopt});
  return {};
}

Result<void> docx_drawing(DocxInlineBuilder& b, const XmlNode& element) {
  std::vector<const XmlNode*> boxes;
  docx_find_textbox(element, boxes);
  // When text boxes are found, the drawing's other graphics are not converted.
  if (boxes.empty()) return graphic(b, element);
  // The blocks of every box gather on the heap in the builder's order.
  std::vector<Block> blocks;
  for (const XmlNode* box : boxes) {
    // Each box gets its own fresh walk state; an error stops the drawing, and the blocks of
    // earlier boxes are not pushed.
    auto part = docx_body_to_blocks(*box, b.context);
    if (!part) return unexpected(std::move(part).error());
    std::move(part->begin(), part->end(), std::back_inserter(blocks));
  }
  push_blocks(b, std::move(blocks));
  return {};
}

}  // namespace converter
