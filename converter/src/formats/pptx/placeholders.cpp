#include "formats/pptx/placeholders.h"

#include "containers/package/relationships.h"
#include "containers/xml/xml_query.h"
#include "formats/pptx/names.h"

namespace converter {

bool pptx_title_like(std::string_view type) { return type == "title" || type == "ctrTitle"; }

PptxPlaceholders::PptxPlaceholders(std::vector<PptxPlaceholder> list) : list_(std::move(list)) {
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const PptxPlaceholder& p = list_[i];
    if (p.idx) by_idx_.try_emplace(*p.idx, i);
    by_type_.try_emplace(p.type, i);
    if (pptx_title_like(p.type)) {
      if (!first_title_) first_title_ = i;
    } else if (!first_other_) {
      first_other_ = i;
    }
  }
}

const PptxPlaceholder* PptxPlaceholders::find(const PptxPlaceholderKey& key) const {
  if (key.idx) {
    if (auto hit = by_idx_.find(*key.idx); hit != by_idx_.end()) return &list_[hit->second];
  }
  if (pptx_title_like(key.type)) return first_title_ ? &list_[*first_title_] : nullptr;
  if (auto hit = by_type_.find(key.type); hit != by_type_.end()) return &list_[hit->second];
  return first_other_ ? &list_[*first_other_] : nullptr;
}

std::vector<PptxPlaceholder> pptx_collect_placeholders(const std::vector<XmlNode>& nodes) {
  std::vector<PptxPlaceholder> out;
  for (const XmlNode& n : xml_descendants(nodes)) {
    if (!pptx_ns::is(n, pptx_ns::p, "sp")) continue;
    const XmlNode* ph = xml_find_descendant(n.children, pptx_ns::p, "ph");
    if (!ph) continue;
    PptxPlaceholder p;
    p.type = std::string(xml_attr_ns(ph->attributes, pptx_ns::p, "type").value_or("body"));
    if (auto idx = xml_attr_ns(ph->attributes, pptx_ns::p, "idx")) p.idx = std::string(*idx);
    if (const XmlNode* body = xml_child(n.children, pptx_ns::p, "txBody")) {
      p.levels = pptx_list_style_levels(xml_child(body->children, pptx_ns::a, "lstStyle"));
    }
    out.push_back(std::move(p));
  }
  return out;
}

Result<PptxLayout> pptx_master_placeholders(Package& package, const std::string& layout_path) {
  PptxLayout layout;
  TRY_ASSIGN(auto part, read_xml_part(package, layout_path));
  if (part) {
    if (const XmlNode* tree = xml_find_descendant(part->children, pptx_ns::p, "spTree")) {
      layout.placeholders = PptxPlaceholders(pptx_collect_placeholders(tree->children));
    }
  }
  TRY_ASSIGN(const Relationships rels, parse_relationships(package, relationships_part_path(layout_path)));
  if (const Relationship* rel = relationship_by_type(rels, pptx_ns::rel_type("slideMaster"))) {
    if (auto resolved = resolve_reference(layout_path, rel->target)) layout.master_path = resolved->path;
  }
  return layout;
}

Result<PptxMaster> pptx_master_text_styles(Package& package, const std::string& master_path) {
  PptxMaster master;
  TRY_ASSIGN(auto part, read_xml_part(package, master_path));
  if (!part) return master;
  if (const XmlNode* styles = xml_find_descendant(part->children, pptx_ns::p, "txStyles")) {
    master.title_style = pptx_list_style_levels(xml_child(styles->children, pptx_ns::p, "titleStyle"));
    master.body_style = pptx_list_style_levels(xml_child(styles->children, pptx_ns::p, "bodyStyle"));
    master.other_style = pptx_list_style_levels(xml_child(styles->children, pptx_ns::p, "otherStyle"));
  }
  if (const XmlNode* tree = xml_find_descendant(part->children, pptx_ns::p, "spTree")) {
    master.placeholders = PptxPlaceholders(pptx_collect_placeholders(tree->children));
  }
  return master;
}

PptxLevelStyle pptx_resolve_level_style(const PptxListStyle& default_levels, const PptxLayout* layout,
                                        const PptxMaster* master, const PptxPlaceholderKey* key,
                                        const PptxListStyle& body_levels, std::uint64_t level) {
  const std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(level, 8));
  PptxLevelStyle result = default_levels[i];
  if (master) {
    const PptxListStyle& text_style =
        !key ? master->other_style : (pptx_title_like(key->type) ? master->title_style : master->body_style);
    pptx_overlay_level(result, text_style[i]);
    if (key) {
      if (const PptxPlaceholder* p = master->placeholders.find(*key)) pptx_overlay_level(result, p->levels[i]);
    }
  }
  if (key && layout) {
    if (const PptxPlaceholder* p = layout->placeholders.find(*key)) pptx_overlay_level(result, p->levels[i]);
  }
  pptx_overlay_level(result, body_levels[i]);
  return result;
}

}  // namespace converter
