#include "formats/odf/reader.h"

#include <optional>
#include <utility>

#include "formats/odf/bodies.h"
#include "formats/odf/context.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/styles.h"
#include "containers/package/package.h"
#include "builders/assets.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

// A password-protected document lists its encrypted parts in the manifest.
Result<bool> manifest_says_encrypted(Package& package) {
  TRY_ASSIGN(std::optional<XmlNode> manifest, read_xml_part(package, "META-INF/manifest.xml"));
  if (!manifest) return false;
  return xml_find_descendant(manifest->children, odf_ns::manifest, "encryption-data") != nullptr;
}

XmlNode* child_element(XmlNode& parent, std::string_view ns, std::string_view name) {
  for (XmlNode& child : parent.children) {
    if (odf_is(child, ns, name)) return &child;
  }
  return nullptr;
}

}  // namespace

Result<Document> read_odf(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_odf(bytes, budget);
}

Result<Document> read_odf(ByteView bytes, OutputBudget& budget) {
  TRY_ASSIGN(Package package, open_package(bytes));
  TRY_ASSIGN(const bool encrypted, manifest_says_encrypted(package));
  if (encrypted) return unexpected(ConvertError::encrypted());

  TRY_ASSIGN(std::optional<XmlNode> styles_part, read_xml_part(package, "styles.xml"));
  TRY_ASSIGN(XmlNode content, read_required_xml_part(package, "content.xml"));

  // Automatic styles of the content part come last and win.
  OdfStyles styles;
  if (styles_part) odf_parse_styles(styles, styles_part->children);
  odf_parse_styles(styles, content.children);

  // Mutable: a spreadsheet's rows are freed as they are converted.
  XmlNode* document = child_element(content, odf_ns::office, "document-content");
  XmlNode* body = document ? child_element(*document, odf_ns::office, "body") : nullptr;
  if (!body) return unexpected(malformed_error("content.xml", "no office:body"));

  AssetStore assets;
  OdfContext context(styles, package, assets, budget);
  Document doc;
  if (const XmlNode* text = xml_child(body->children, odf_ns::office, "text")) {
    TRY_ASSIGN(doc.blocks, odf_text_blocks(*text, context));
  } else if (XmlNode* sheets = child_element(*body, odf_ns::office, "spreadsheet")) {
    TRY_ASSIGN(doc.blocks, odf_spreadsheet_blocks(sheets->children, context));
  } else if (const XmlNode* slides = xml_child(body->children, odf_ns::office, "presentation")) {
    TRY_ASSIGN(doc.blocks, odf_presentation_blocks(slides->children, context));
  } else {
    return unexpected(
        malformed_error("content.xml", "no recognized office body (text, spreadsheet, or presentation)"));
  }
  TRY(budget.status());
  doc.footnotes = std::move(context.footnotes);
  doc.assets = std::move(assets.assets);
  return doc;
}

}  // namespace converter
