#include "formats/pptx/graphic_frame.h"

#include <string>

#include "base/text/white_space.h"
#include "builders/header_rows.h"
#include "builders/table_builder.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"
#include "formats/ooxml/drawing/chart.h"
#include "formats/ooxml/drawing/diagram.h"
#include "formats/pptx/level_style.h"
#include "formats/pptx/names.h"
#include "formats/pptx/text_body.h"

namespace converter {
namespace {

bool true_or_one(std::optional<std::string_view> v) { return v && (*v == "true" || *v == "1"); }

std::uint32_t span_value(std::optional<std::string_view> v) {
  if (!v) return 1;
  auto n = pptx_parse_unsigned(*v);
  if (!n || *n <= 1 || *n > 0xFFFFFFFFu) return 1;
  return static_cast<std::uint32_t>(*n);
}

std::optional<std::string_view> r_attr(const XmlNode& node, std::string_view name) {
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == name && a.ns && *a.ns == pptx_ns::r) return a.value;
  }
  return std::nullopt;
}

Result<void> read_table(const XmlNode& tbl, PptxContext& ctx, std::vector<Block>& out) {
  std::size_t declared = 0;
  if (const XmlNode* pr = xml_child(tbl.children, pptx_ns::a, "tblPr")) {
    if (true_or_one(xml_attr_ns(pr->attributes, pptx_ns::a, "firstRow"))) declared = 1;
  }
  TableBuilder builder;
  for (const XmlNode& tr : tbl.children) {
    if (!pptx_ns::is(tr, pptx_ns::a, "tr")) continue;
    start_table_row(builder);
    for (const XmlNode& tc : tr.children) {
      if (!pptx_ns::is(tc, pptx_ns::a, "tc")) continue;
      if (true_or_one(xml_attr_ns(tc.attributes, pptx_ns::a, "hMerge")) ||
          true_or_one(xml_attr_ns(tc.attributes, pptx_ns::a, "vMerge"))) {
        push_table_cell(builder);
        continue;
      }
      const std::uint32_t cols = span_value(xml_attr_ns(tc.attributes, pptx_ns::a, "gridSpan"));
      const std::uint32_t rows = span_value(xml_attr_ns(tc.attributes, pptx_ns::a, "rowSpan"));
      std::vector<Block> blocks;
      if (const XmlNode* body = xml_child(tc.children, pptx_ns::a, "txBody")) {
        pptx_text_body(body->children, ctx, nullptr, blocks);
      }
      TRY(place_table_cell(builder, std::move(blocks), cols, rows));
    }
  }
  Table table = finish_table(std::move(builder));
  if (table.rows.empty()) return {};
  table.header_rows = infer_header_rows(table.rows, declared);
  out.push_back(std::move(table));
  return {};
}

Result<void> read_ole_object(const XmlNode& ole, PptxContext& ctx, std::vector<Block>& out) {
  const std::string_view prog_id = xml_attr_ns(ole.attributes, pptx_ns::p, "progId").value_or("object");
  std::string label(kolvex::trim_white_space(xml_attr_ns(ole.attributes, pptx_ns::p, "name").value_or("")));
  if (label.empty()) label = "Embedded object: " + std::string(prog_id);
  Image image{std::move(label), std::nullopt};
  if (auto id = r_attr(ole, "id")) {
    TRY_ASSIGN(auto part, resolve_part_target(ctx.package, ctx.relationships, ctx.part_path, *id));
    if (part) {
      TRY_ASSIGN(const std::size_t index,
                 add_asset(ctx.assets, "application/vnd.ms-ole-object", part->path, part->bytes));
      image.src = ImageSource::from_asset(index);
    }
  }
  out.push_back(Paragraph{{Inline(std::move(image))}});
  return {};
}

// The parsed part a relationship names; nothing when it is not found or does
// not parse (only limits fail).
Result<std::optional<XmlNode>> related_tree(PptxContext& ctx, std::string_view id) {
  TRY_ASSIGN(auto part, resolve_part_target(ctx.package, ctx.relationships, ctx.part_path, id));
  if (!part) return std::optional<XmlNode>{};
  TRY(ctx.charges.charge(part->bytes ? part->bytes->size() : 0));
  auto parsed = parse_xml(part->bytes ? std::span<const std::uint8_t>(*part->bytes) : std::span<const std::uint8_t>());
  if (!parsed) {
    if (parsed.error().kind() == ConvertError::Kind::ResourceLimit) return unexpected(std::move(parsed).error());
    return std::optional<XmlNode>{XmlNode{}};
  }
  return std::optional<XmlNode>{std::move(*parsed)};
}

using PartConverter = std::vector<Block> (*)(const std::vector<XmlNode>&, OutputBudget&);

// The part a frame draws, converted at its first frame: a presentation may
// draw one chart or diagram from any number of frames. Nothing when the
// relationship leads to no part.
Result<const PptxRelatedPart*> related_part(PptxContext& ctx, std::string_view kind, std::string_view id,
                                            PartConverter convert) {
  const auto rel = ctx.relationships.find(id);
  if (rel == ctx.relationships.end() || rel->second.external) return nullptr;
  auto ref = resolve_reference(ctx.part_path, rel->second.target);
  if (!ref) return nullptr;
  std::string key(kind);
  key += ':';
  key += ref->path;
  auto hit = ctx.related_parts.find(key);
  if (hit == ctx.related_parts.end()) {
    PptxRelatedPart part;
    TRY_ASSIGN(auto tree, related_tree(ctx, id));
    if (tree) {
      part.found = true;
      part.blocks = convert(tree->children, ctx.budget);
      TRY(ctx.budget.status());
      part.output_bytes = blocks_output_bytes(part.blocks);
    }
    hit = ctx.related_parts.emplace(std::move(key), std::move(part)).first;
  }
  return hit->second.found ? &hit->second : nullptr;
}

// A copy of the part's blocks, charged as it is placed.
Result<void> place_part(PptxContext& ctx, const PptxRelatedPart& part, std::string_view kind,
                        std::vector<Block>& out) {
  if (part.blocks.empty()) return {};
  TRY(ctx.budget.charge(part.output_bytes, kind));
  out.insert(out.end(), part.blocks.begin(), part.blocks.end());
  return {};
}

}  // namespace

Result<void> pptx_table(std::span<const XmlNode> frame, PptxContext& ctx, std::vector<Block>& out) {
  if (const XmlNode* tbl = xml_find_descendant(frame, pptx_ns::a, "tbl")) return read_table(*tbl, ctx, out);
  if (const XmlNode* ole = xml_find_descendant(frame, pptx_ns::p, "oleObj")) return read_ole_object(*ole, ctx, out);
  if (const XmlNode* chart = xml_find_descendant(frame, pptx_ns::c, "chart")) {
    if (auto id = r_attr(*chart, "id")) {
      PartConverter convert = [](const std::vector<XmlNode>& nodes, OutputBudget& budget) {
        return chart_to_table(nodes, budget);
      };
      TRY_ASSIGN(const PptxRelatedPart* part, related_part(ctx, "charts", *id, convert));
      if (part) return place_part(ctx, *part, "charts", out);
    }
  }
  if (const XmlNode* rel_ids = xml_find_descendant(frame, pptx_ns::dgm, "relIds")) {
    if (auto dm = r_attr(*rel_ids, "dm")) {
      PartConverter convert = [](const std::vector<XmlNode>& nodes, OutputBudget&) { return diagram_text(nodes); };
      TRY_ASSIGN(const PptxRelatedPart* part, related_part(ctx, "diagrams", *dm, convert));
      if (part) return place_part(ctx, *part, "diagrams", out);
    }
  }
  return {};
}

}  // namespace converter
