/*
 * Opens a Word package and converts it to a Document. The officeDocument relationship locates the
 * main part, whose own relationships locate styles, numbering, footnotes and endnotes, each with a
 * default name when no relationship names it. Styles and numbering are read first because the body
 * conversion consults them through one DocxContext, which also carries the list counters, asset
 * store and output budget. Notes are read after the body, and the budget is checked before the
 * result is returned.
 */
#include "formats/docx/reader.h"

#include <memory>
#include <string>
#include <utility>

#include "containers/cfb/cfb_stream.h"
#include "formats/docx/body.h"
#include "formats/docx/context.h"
#include "formats/docx/names.h"
#include "formats/docx/notes.h"
#include "formats/docx/numbering.h"
#include "formats/docx/styles.h"

namespace converter {
namespace {

std::string rel_type(std::string_view name) { return std::string(docx_ns::rel_base) + std::string(name); }

std::string main_part_path(const Relationships& package_rels) {
  if (const Relationship* rel = relationship_by_type(package_rels, rel_type("officeDocument"))) {
    // The target is resolved from the package root; an unresolvable target, or one with an empty
    // path, uses the fixed fallback below.
    if (auto resolved = resolve_reference("", rel->target); resolved && !resolved->path.empty()) {
      return std::move(resolved->path);
    }
  }
  return "word/document.xml";
}

// A missing part, or one without w:numbering, gives no numbering.
Result<DocxNumbering> read_numbering(Package& package, const std::string& path, const DocxStyleMap& styles) {
  TRY_ASSIGN(auto root, read_xml_part(package, path));
  if (!root) return DocxNumbering{};
  const XmlNode* top = w_child(*root, "numbering");
  if (!top) return DocxNumbering{};
  return docx_parse_numbering(top->children, styles);
}

}  // namespace

const XmlNode* docx_find_body(const std::vector<XmlNode>& children) {
  for (const XmlNode& c : children) {
    if (is_w(c, "body")) return &c;
  }
  return nullptr;
}

// Shares the search with the const overload; the result points into the caller's non-const vector,
// so the cast gives back access the caller already had.
XmlNode* docx_find_body(std::vector<XmlNode>& children) {
  return const_cast<XmlNode*>(docx_find_body(std::as_const(children)));
}

Result<Document> read_docx(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_docx(bytes, budget);
}

Result<Document> read_docx(ByteView bytes, OutputBudget& budget) {
  auto opened = open_package(bytes);
  if (!opened) {
    // When the bytes do not open as a package, an OLE diagnosis from ole_in_ooxml_error, if it
    // finds one, is reported in place of the package error.
    if (auto ole = ole_in_ooxml_error(bytes)) return unexpected(std::move(*ole));
    return unexpected(std::move(opened).error());
  }
  Package& package = *opened;

  TRY_ASSIGN(const Relationships package_rels, parse_relationships(package, "_rels/.rels"));
  const std::string main_path = main_part_path(package_rels);
  TRY_ASSIGN(Relationships main_rels, parse_relationships(package, relationships_part_path(main_path)));

  const std::string styles_path = resolve_relationship_target(main_rels, main_path, rel_type("styles"), "styles.xml");
  TRY_ASSIGN(auto styles_root, read_xml_part(package, styles_path));
  std::shared_ptr<const XmlNode> styles_tree;
  // The parsed styles tree moves into shared ownership so the style map's string_view keys and
  // element pointers stay valid for the whole conversion.
  if (styles_root) styles_tree = std::make_shared<const XmlNode>(std::move(*styles_root));
  const DocxStyleMap styles = docx_build_style_map(std::move(styles_tree));

  const std::string numbering_path =
      resolve_relationship_target(main_rels, main_path, rel_type("numbering"), "numbering.xml");
  // Numbering is parsed after the style map, which it takes as input.
  TRY_ASSIGN(const DocxNumbering numbering, read_numbering(package, numbering_path, styles));

  // The tree is the conversion's own: its body is released as it is
  // converted.
  TRY_ASSIGN(XmlNode main_root, read_required_xml_part(package, main_path));
  XmlNode* document = nullptr;
  for (XmlNode& c : main_root.children) {
    if (is_w(c, "document")) {
      document = &c;
      break;
    }
  }
  XmlNode* body = document ? docx_find_body(document->children) : nullptr;
  // A main part without w:document or w:body fails as malformed rather than giving an empty
  // document.
  if (!body) return unexpected(ConvertError::malformed(main_path, "no document body"));

  DocxListCounters counters;
  AssetStore store;
  DocxRelatedParts related_parts;
  const std::string footnotes_path =
      resolve_relationship_target(main_rels, main_path, rel_type("footnotes"), "footnotes.xml");
  const std::string endnotes_path =
      resolve_relationship_target(main_rels, main_path, rel_type("endnotes"), "endnotes.xml");

  Document doc;
  // style_chains keeps a reference to styles, which must outlive it.
  DocxStyleChains style_chains(styles);
  DocxContext ctx{main_path, package,  std::move(main_rels), styles, style_chains, numbering, counters, store,
                  related_parts, budget};
  TRY_ASSIGN(doc.blocks, docx_body_to_blocks_releasing(*body, ctx));
  // The remaining main tree is dropped before the note parts are read.
  main_root = XmlNode();
  TRY(docx_read_notes(ctx, footnotes_path, docx_footnote_kind, doc.footnotes));
  // Endnotes join footnotes in doc.footnotes, told apart by the kind passed in.
  TRY(docx_read_notes(ctx, endnotes_path, docx_endnote_kind, doc.footnotes));
  // Content left out once the budget ran out must not pass for a result.
  TRY(budget.status());
  doc.assets = std::move(store.assets);
  return doc;
}

}  // namespace converter
