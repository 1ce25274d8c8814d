/*
 * Reads one footnotes or endnotes part and turns each real note into blocks through the body
 * walker. Each part gets a context of its own path and relationships, with the styles, numbering,
 * counters, asset store and budget taken from the caller.
 */
#include "formats/docx/notes.h"

#include "formats/docx/body.h"
#include "formats/docx/names.h"

namespace converter {

Result<void> docx_read_notes(const DocxContext& shared, const std::string& path, const DocxNoteKind& kind,
                             std::vector<Footnote>& out) {
  TRY_ASSIGN(auto root, read_xml_part(shared.package, path));
  // A part that is absent from the package adds nothing.
  if (!root) return {};
  const XmlNode* top = w_child(*root, kind.top_element);
  if (!top) return {};
  // Relationships come from the notes part itself, so links and images inside a note resolve
  // against it.
  TRY_ASSIGN(Relationships rels, parse_relationships(shared.package, relationships_part_path(path)));
  DocxContext ctx{path,          shared.package,    std::move(rels),      shared.styles,
                  shared.style_chains, shared.numbering, shared.list_counters, shared.asset_store,
                  shared.related_parts, shared.budget};
  for (const XmlNode& item : top->children) {
    if (!is_w(item, kind.item_element)) continue;
    if (const auto type = w_attr(item, "type")) {
      // Separator items only draw the rule between text and notes.
      if (*type == "separator" || *type == "continuationSeparator" || *type == "continuationNotice") continue;
    }
    const auto id = w_attr(item, "id");
    if (!id) continue;
    TRY_ASSIGN(auto blocks, docx_body_to_blocks(item, ctx));
    // The id becomes "fn" or "en" plus the note's id, the same form a footnoteReference or
    // endnoteReference run produces.
    out.push_back(Footnote{std::string(kind.id_prefix) + std::string(*id), std::move(blocks), kind.endnote});
  }
  return {};
}

}  // namespace converter
