/*
 * Builds the style table from a parsed styles part. Each w:style with a styleId maps to its
 * element and basedOn value, and the run defaults are read from docDefaults.
 */
#include "formats/docx/styles.h"

#include "formats/docx/names.h"
#include "formats/docx/on_off.h"

namespace converter {

DocxStyleMap docx_build_style_map(std::shared_ptr<const XmlNode> root) {
  DocxStyleMap map;
  map.tree = std::move(root);
  if (!map.tree) return map;
  const XmlNode* styles = w_child(*map.tree, "styles");
  if (!styles) return map;

  for (const XmlNode& s : styles->children) {
    if (!is_w(s, "style")) continue;
    const auto id = w_attr(s, "styleId");
    // Styles without a styleId are left out of the table.
    if (!id) continue;
    // Last definition wins.
    map.styles.insert_or_assign(*id, DocxStyleEntry{&s, w_child_val(&s, "basedOn")});
  }

  const XmlNode* rpr = w_child(w_child(w_child(styles, "docDefaults"), "rPrDefault"), "rPr");
  if (rpr) {
    map.run_defaults.bold = docx_on_off(rpr->children, "b") == on_off_on;
    map.run_defaults.italic = docx_on_off(rpr->children, "i") == on_off_on;
    // Strike is on when either strike or dstrike is on.
    map.run_defaults.strike =
        docx_on_off(rpr->children, "strike") == on_off_on || docx_on_off(rpr->children, "dstrike") == on_off_on;
  }
  return map;
}

}  // namespace converter
