#include "formats/pptx/reader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion_limits.h"
#include "containers/cfb/cfb_stream.h"
#include "containers/xml/xml_query.h"
#include "formats/pptx/context.h"
#include "formats/pptx/names.h"
#include "formats/pptx/shapes.h"
#include "formats/pptx/text_body.h"

namespace converter {
namespace {

using AnchorMap = std::map<std::string, std::string, std::less<>>;

std::string presentation_path(const Relationships& root_rels) {
  if (const Relationship* rel = relationship_by_type(root_rels, pptx_ns::rel_type("officeDocument"))) {
    if (auto resolved = resolve_reference("", rel->target)) return std::move(resolved->path);
  }
  return "ppt/presentation.xml";
}

std::vector<std::string> pptx_slide_paths(const XmlNode& list, const Relationships& rels, const std::string& base) {
  std::vector<std::string> paths;
  for (const XmlNode& c : list.children) {
    if (!pptx_ns::is(c, pptx_ns::p, "sldId")) continue;
    std::optional<std::string_view> id;
    for (const XmlAttribute& a : c.attributes) {
      if (a.name == "id" && a.ns && *a.ns == pptx_ns::r) id = a.value;
    }
    if (!id) continue;
    auto rel = rels.find(*id);
    if (rel == rels.end() || rel->second.external) continue;
    if (auto resolved = resolve_reference(base, rel->second.target)) paths.push_back(std::move(resolved->path));
  }
  return paths;
}

// The target of a relationship of that type resolved against the part.
std::optional<std::string> related_path(const Relationships& rels, const std::string& part, std::string_view type) {
  const Relationship* rel = relationship_by_type(rels, pptx_ns::rel_type(type));
  if (!rel) return std::nullopt;
  auto resolved = resolve_reference(part, rel->target);
  if (!resolved) return std::nullopt;
  return std::move(resolved->path);
}

const XmlNode* first_child(const std::vector<XmlNode>& nodes, std::string_view name) {
  return xml_child(nodes, pptx_ns::p, name);
}

struct Presentation {
  Package& package;
  PptxPartCharges charges{limits::max_total_bytes};
  AssetStore assets{};
  PptxListStyle default_levels{};
  AnchorMap anchors{};
  std::uint64_t list_counter = 0;
  std::map<std::string, std::unique_ptr<PptxLayout>, std::less<>> layouts{};
  std::map<std::string, std::unique_ptr<PptxMaster>, std::less<>> masters{};
  // The blocks of each notes part, read once however often it is named.
  std::map<std::string, std::vector<Block>, std::less<>> notes{};
  PptxRelatedParts related_parts{};
};

// The slide's layout and master, each part read once per conversion.
Result<std::pair<const PptxLayout*, const PptxMaster*>> layout_and_master(Presentation& pres,
                                                                          const Relationships& rels,
                                                                          const std::string& slide_path) {
  auto layout_path = related_path(rels, slide_path, "slideLayout");
  if (!layout_path) return std::pair<const PptxLayout*, const PptxMaster*>{nullptr, nullptr};
  auto cached = pres.layouts.find(*layout_path);
  if (cached == pres.layouts.end()) {
    TRY_ASSIGN(PptxLayout layout, pptx_master_placeholders(pres.package, *layout_path));
    if (layout.master_path && !pres.masters.contains(*layout.master_path)) {
      TRY_ASSIGN(PptxMaster master, pptx_master_text_styles(pres.package, *layout.master_path));
      pres.masters.emplace(*layout.master_path, std::make_unique<PptxMaster>(std::move(master)));
    }
    cached = pres.layouts.emplace(*layout_path, std::make_unique<PptxLayout>(std::move(layout))).first;
  }
  const PptxLayout* layout = cached->second.get();
  const PptxMaster* master = nullptr;
  if (layout->master_path) {
    if (auto m = pres.masters.find(*layout->master_path); m != pres.masters.end()) master = m->second.get();
  }
  return std::pair<const PptxLayout*, const PptxMaster*>{layout, master};
}

bool skipped_notes_placeholder(std::string_view type) {
  return type == "dt" || type == "hdr" || type == "ftr" || type == "sldImg" || type == "sldNum";
}

// The first p:ph below each p:sp of the nodes, in document order, found in
// one walk: a ph met belongs to every open sp that has none yet, and those
// are always the innermost ones.
std::unordered_map<const XmlNode*, const XmlNode*> first_placeholders(std::span<const XmlNode> nodes) {
  struct Frame {
    std::span<const XmlNode> children;
    std::size_t next = 0;
    bool shape = false;
  };
  std::unordered_map<const XmlNode*, const XmlNode*> found;
  std::vector<const XmlNode*> open;
  std::size_t waiting = 0;  // open[waiting..] have no ph yet
  std::vector<Frame> stack{{nodes, 0, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.children.size()) {
      if (top.shape) {
        open.pop_back();
        waiting = std::min(waiting, open.size());
      }
      stack.pop_back();
      continue;
    }
    const XmlNode& n = top.children[top.next++];
    if (!n.is_element()) continue;
    if (pptx_ns::is(n, pptx_ns::p, "ph")) {
      for (; waiting < open.size(); ++waiting) found.emplace(open[waiting], &n);
    }
    const bool shape = pptx_ns::is(n, pptx_ns::p, "sp");
    if (shape) open.push_back(&n);
    stack.push_back({n.children, 0, shape});
  }
  return found;
}

Result<std::vector<Block>> notes_blocks(Presentation& pres, const std::string& notes_path, OutputBudget& budget) {
  std::vector<Block> blocks;
  TRY_ASSIGN(auto part, read_xml_part(pres.package, notes_path));
  if (!part) return blocks;
  TRY_ASSIGN(const Relationships notes_rels, parse_relationships(pres.package, relationships_part_path(notes_path)));
  PptxContext ctx{pres.package,      notes_rels,   notes_path, pres.assets,  pres.default_levels,
                  pres.list_counter, pres.anchors, nullptr,    nullptr,      pres.charges,
                  budget,            pres.related_parts};
  const auto placeholders = first_placeholders(part->children);
  for (const XmlNode& n : xml_descendants(part->children)) {
    if (!pptx_ns::is(n, pptx_ns::p, "sp")) continue;
    if (auto ph = placeholders.find(&n); ph != placeholders.end()) {
      if (skipped_notes_placeholder(xml_attr_ns(ph->second->attributes, pptx_ns::p, "type").value_or("body"))) {
        continue;
      }
    }
    if (const XmlNode* body = xml_child(n.children, pptx_ns::p, "txBody")) {
      pptx_text_body(body->children, ctx, nullptr, blocks);
    }
  }
  return blocks;
}

Result<void> read_notes(Presentation& pres, const Relationships& slide_rels, const std::string& slide_path,
                        OutputBudget& budget, std::vector<Block>& out) {
  auto notes_path = related_path(slide_rels, slide_path, "notesSlide");
  if (!notes_path) return {};
  auto cached = pres.notes.find(*notes_path);
  if (cached == pres.notes.end()) {
    TRY_ASSIGN(std::vector<Block> blocks, notes_blocks(pres, *notes_path, budget));
    cached = pres.notes.emplace(*notes_path, std::move(blocks)).first;
  }
  // A slide listed many times copies its notes each time: the slide's
  // charge counts them.
  if (!cached->second.empty()) out.push_back(Quote{cached->second});
  return {};
}

}  // namespace

Result<Document> read_pptx(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_pptx(bytes, budget);
}

Result<Document> read_pptx(ByteView bytes, OutputBudget& budget) {
  auto opened = open_package(bytes);
  if (!opened) {
    if (auto ole = ole_in_ooxml_error(bytes)) return unexpected(std::move(*ole));
    return unexpected(std::move(opened).error());
  }
  Presentation pres{*opened};
  TRY_ASSIGN(const Relationships root_rels, parse_relationships(pres.package, "_rels/.rels"));
  const std::string pres_path = presentation_path(root_rels);
  TRY_ASSIGN(const XmlNode pres_root, read_required_xml_part(pres.package, pres_path));
  TRY_ASSIGN(const Relationships pres_rels,
             parse_relationships(pres.package, relationships_part_path(pres_path)));
  if (const XmlNode* style = xml_find_descendant(pres_root.children, pptx_ns::p, "defaultTextStyle")) {
    pres.default_levels = pptx_list_style_levels(style);
  }
  std::vector<std::string> slide_paths;
  if (const XmlNode* list = xml_find_descendant(pres_root.children, pptx_ns::p, "sldIdLst")) {
    slide_paths = pptx_slide_paths(*list, pres_rels, pres_path);
  }
  if (slide_paths.empty()) return unexpected(malformed_error(pres_path, "presentation has no slide list"));
  for (std::size_t i = 0; i < slide_paths.size(); ++i) {
    pres.anchors.insert_or_assign(slide_paths[i], "slide-" + std::to_string(i + 1));
  }
  // Every listed slide and its relationships are charged before any is
  // parsed: a slide listed thousands of times meets the budget without
  // being inflated each time.
  for (const std::string& path : slide_paths) {
    TRY(pres.charges.charge_entry(pres.package, path));
    TRY(pres.charges.charge_entry(pres.package, relationships_part_path(path)));
  }

  // All relationships first: links may point forward.
  std::vector<Relationships> slide_rels;
  slide_rels.reserve(slide_paths.size());
  for (const std::string& path : slide_paths) {
    const std::string rels_path = relationships_part_path(path);
    TRY_ASSIGN(Relationships rels, parse_relationships(pres.package, rels_path));
    TRY(pres.charges.settle_entry(pres.package, rels_path));
    slide_rels.push_back(std::move(rels));
  }
  std::set<std::string, std::less<>> linked;
  for (std::size_t i = 0; i < slide_paths.size(); ++i) {
    for (const auto& [id, rel] : slide_rels[i]) {
      if (rel.external || rel.rel_type != pptx_ns::rel_type("slide")) continue;
      auto resolved = resolve_reference(slide_paths[i], rel.target);
      if (resolved && pres.anchors.contains(resolved->path)) linked.insert(resolved->path);
    }
  }

  std::vector<Block> blocks;
  std::size_t unreadable = 0;
  for (std::size_t i = 0; i < slide_paths.size(); ++i) {
    const std::string& path = slide_paths[i];
    TRY_ASSIGN(auto part, read_xml_part(pres.package, path));
    // The first read shows what the slide really holds: every listing
    // charged above at a smaller declared size pays the rest now.
    TRY(pres.charges.settle_entry(pres.package, path));
    const XmlNode* tree = nullptr;
    if (part) {
      const XmlNode* sld = first_child(part->children, "sld");
      const XmlNode* csld = sld ? first_child(sld->children, "cSld") : nullptr;
      tree = csld ? first_child(csld->children, "spTree") : nullptr;
    }
    if (!tree) {
      ++unreadable;
      continue;
    }
    TRY_ASSIGN(const auto lm, layout_and_master(pres, slide_rels[i], path));
    std::vector<Block> slide_blocks;
    if (linked.contains(path)) {
      auto anchor = pres.anchors.find(path);
      slide_blocks.push_back(Paragraph{{Inline(Bookmark{anchor->second})}});
    }
    PptxContext ctx{pres.package,      slide_rels[i], path,     pres.assets,  pres.default_levels,
                    pres.list_counter, pres.anchors,  lm.first, lm.second,    pres.charges,
                    budget,            pres.related_parts};
    TRY(pptx_walk_shapes(*tree, ctx, slide_blocks));
    part.reset();
    TRY(read_notes(pres, slide_rels[i], path, budget, slide_blocks));
    // A slide listed many times is converted each time: its copies count.
    TRY(budget.charge(blocks_output_bytes(slide_blocks), "slides"));
    for (Block& b : slide_blocks) blocks.push_back(std::move(b));
  }
  if (unreadable == slide_paths.size()) {
    return unexpected(malformed_error_no_part("no slide in the presentation could be read"));
  }
  Document doc;
  doc.blocks = std::move(blocks);
  doc.assets = std::move(pres.assets.assets);
  return doc;
}

}  // namespace converter
